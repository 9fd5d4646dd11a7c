-- Agent database template (Aveno.dll, copied to system/MsROM32.dll on first use):
-- proposals generated per day.
PRAGMA journal_mode = DELETE;
CREATE TABLE "Count" ("DateTime" TEXT, "CountNumber" INTEGER);
CREATE UNIQUE INDEX "CountDateTime" ON "Count" ("DateTime");
