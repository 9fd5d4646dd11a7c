-- Material-folder database (Info/Info.dll): a tree of folders (Fold) and the file entries filed
-- in them (File). Files stay where they are on disk; an entry only records the path. Rows with
-- negative ids are shipped with the program and are fixed: never renamed, moved, edited or
-- deleted. A fixed entry's File is relative to the Info folder beside this database.
-- "Table order" is insertion (rowid) order, so IDs are not the row key.
PRAGMA journal_mode = DELETE;
CREATE TABLE "Fold" (
  "ID" INTEGER NOT NULL UNIQUE,
  "Name" TEXT NOT NULL,
  "Father" INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE "File" (
  "ID" INTEGER NOT NULL UNIQUE,
  "Fold" INTEGER NOT NULL,
  "File" TEXT NOT NULL,
  "Name" TEXT NOT NULL,
  "KeyWord" TEXT NOT NULL DEFAULT '',
  "Count" INTEGER NOT NULL DEFAULT 0,
  "Temp" INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX "FileFold" ON "File" ("Fold");

INSERT INTO "Fold" ("ID", "Name", "Father") VALUES
  (-1, '理赔服务', 0),
  (-2, '产品资料', 0),
  (-3, '展业技巧', 0);

INSERT INTO "File" ("ID", "Fold", "File", "Name", "KeyWord", "Count", "Temp") VALUES
  (-1, -1, 'Material/claims-guide.docx', '理赔指南', '理赔 报案 材料 流程 医疗 身故 重疾 指南', 0, 0),
  (-2, -2, 'Material/product-comparison.docx', '产品类型对比表', '产品 对比 寿险 重疾 年金 医疗 意外', 0, 0),
  (-3, -3, 'Material/visit-checklist.docx', '客户拜访准备清单', '拜访 准备 清单 面谈 需求 技巧', 0, 0);
