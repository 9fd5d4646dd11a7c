-- Product database schema: catalogue tables in their stored column order.
-- Rate tables (FL_, XJ_, ZB_, Px_) are created by the book generator per product.
CREATE TABLE "Main" ("ID" INTEGER, "Name" TEXT, "eName" TEXT, "sAge" INTEGER, "eAge" INTEGER, "Female" INTEGER,
                     "Male" INTEGER, "Disabled" INTEGER, "OptBaoE" INTEGER, "SingleBaoE" INTEGER, "Optional" INTEGER);
CREATE TABLE "MainOption" ("ID" INTEGER, "Main" TEXT, "Title" TEXT, "sAge" INTEGER, "eAge" INTEGER, "Link" TEXT,
                           "PayTime" INTEGER, "InsurTime" INTEGER, "Optional" INTEGER);
CREATE TABLE "Attachment" ("ID" INTEGER, "Name" TEXT, "eName" TEXT, "sAge" INTEGER, "eAge" INTEGER, "Disabled" INTEGER,
                           "OptBaoE" INTEGER, "SingleBaoE" INTEGER, "Male" INTEGER, "Female" INTEGER, "Optional" INTEGER);
CREATE TABLE "AttOption" ("ID" INTEGER, "Attachment" TEXT, "sAge" INTEGER, "eAge" INTEGER, "Title" TEXT, "Link" TEXT,
                          "PayTime" INTEGER, "InsurTime" INTEGER, "Optional" INTEGER);
CREATE TABLE "MainAtt" ("Main" TEXT, "Att" TEXT);
CREATE TABLE "Description" ("ID" INTEGER, "eName" TEXT, "Optional" TEXT, "iStyle" TEXT, "Text" TEXT);
CREATE TABLE "iStyle" ("ID" INTEGER, "iStyle" TEXT);
CREATE TABLE "JobFee" ("eName" TEXT, "1" REAL, "2" REAL, "3" REAL, "4" REAL, "5" REAL, "6" REAL, "BBXR" INTEGER,
                       "Rate" INTEGER);
CREATE TABLE "Version" ("Version" TEXT);
CREATE TABLE "Tips" ("ID" INTEGER, "Tip" TEXT);
CREATE TABLE "File" ("ID" INTEGER, "Title" TEXT, "Memo" TEXT);
CREATE TABLE "JobRate" ("ID" TEXT, "Title" TEXT, "Rate" INTEGER);
CREATE TABLE "Rule" ("ID" INTEGER, "eName" TEXT, "Memo" TEXT);
CREATE TABLE "Special" ("ID" INTEGER, "eName" TEXT, "Detail" TEXT);
CREATE TABLE "XJ_AAA" ("eName" TEXT);
CREATE TABLE "ZB_AAA" ("eName" TEXT);
