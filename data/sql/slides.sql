-- Slide database (PowerPoint/PPT.dll): output formats, their ordered page lists and the
-- custom pages of the slide show.
-- Style.Color names a design template in PowerPoint/Pot (the program writes 商务蓝, 典雅金 and
-- 清新绿 there when it fills a new data folder), or "(空)" for none.
-- Detail.List is a page name followed by "<文件>" (a file page) or "<自设>" (a custom page);
-- the rows of a format are read back in the order written (rowid), which is the slide order.
-- Page.Style is the layout code: 0 file page (ContextA is the file's path), 1 主副标题,
-- 2 文本, 3 图案, 4 表格 (no slide), 5 文本图案, 6 图案文本, 7 双文本, 8 双图案.
-- Texts may hold "{[key]}" placeholders; picture contents are a file path, a file name in
-- PowerPoint/Pic, "{[代理人照片]}", "{[保险公司徽标]}" or "{[方案<图名>利益图]}".
PRAGMA journal_mode = DELETE;
BEGIN;

CREATE TABLE "Style" ("ID" INTEGER NOT NULL, "Name" TEXT, "Color" TEXT);
CREATE UNIQUE INDEX "StyleName" ON "Style" ("Name");
CREATE TABLE "Detail" ("ID" INTEGER NOT NULL, "StID" INTEGER, "List" TEXT);
CREATE INDEX "DetailStID" ON "Detail" ("StID");
CREATE TABLE "Page" ("ID" INTEGER NOT NULL, "Name" TEXT, "Style" INTEGER, "Title" TEXT, "ContextA" TEXT, "ContextB" TEXT);
CREATE UNIQUE INDEX "PageName" ON "Page" ("Name");

INSERT INTO "Page" VALUES (1001, '封面', 1, '{[家庭名称]}保障计划',
'专为{[家庭主成员]}设计
保险代理人：{[代理人姓名]}
{[其它相关-当前日期]}', '');

INSERT INTO "Page" VALUES (1002, '致客户信', 2, '致{[家庭主成员]}的信', '{[其它相关-致客户信]}', '');

INSERT INTO "Page" VALUES (1003, '公司简介', 5, '{[保险公司名称]}',
'{[其它相关-公司简介]}
客服热线：{[保险公司客服热线]}
官方网站：{[保险公司官方网站]}', '{[保险公司徽标]}');

INSERT INTO "Page" VALUES (1004, '代理人简介', 6, '您的保险代理人：{[代理人姓名]}', '{[代理人照片]}',
'{[其它相关-用户简介]}
职位：{[代理人职位]}
代理人编号：{[代理人编号]}
移动电话：{[代理人移动电话]}
电子邮件：{[代理人电子邮件]}');

INSERT INTO "Page" VALUES (1005, '方案概要', 7, '《{[方案名称]}》概要',
'家庭：{[家庭名称]}
家庭成员：{[家庭成员人数]}
主成员：{[家庭主成员]}',
'方案建立时间：{[方案建立时间]}
方案总费用：{[方案总费用]}');

INSERT INTO "Page" VALUES (1006, '基本利益图', 3, '保险基本利益', '{[方案基本利益图]}', '');

INSERT INTO "Page" VALUES (1007, '分红与简约利益图', 8, '分红利益与利益简约', '{[方案分红利益图]}', '{[方案简约利益图]}');

INSERT INTO "Page" VALUES (1008, '万能与投连利益图', 8, '万能账户与投资连结账户', '{[方案万能利益图]}', '{[方案投连利益图]}');

INSERT INTO "Page" VALUES (1009, '保单明细表', 4, '保单明细', '', '');

INSERT INTO "Page" VALUES (1010, '结束页', 1, '谢谢！',
'{[代理人姓名]}  {[代理人移动电话]}
{[保险公司名称]}  {[保险公司客服热线]}', '');

INSERT INTO "Style" VALUES (1, '默认', '(空)');
INSERT INTO "Detail" VALUES (101, 1, '封面<自设>');
INSERT INTO "Detail" VALUES (102, 1, '致客户信<自设>');
INSERT INTO "Detail" VALUES (103, 1, '公司简介<自设>');
INSERT INTO "Detail" VALUES (104, 1, '代理人简介<自设>');
INSERT INTO "Detail" VALUES (105, 1, '方案概要<自设>');
INSERT INTO "Detail" VALUES (106, 1, '基本利益图<自设>');
INSERT INTO "Detail" VALUES (107, 1, '分红与简约利益图<自设>');
INSERT INTO "Detail" VALUES (108, 1, '结束页<自设>');

-- Every page, for plans with universal life and unit-linked products, with the file pages
-- 投保须知 and 理赔服务指南 the program writes into PowerPoint/PPT of a new data folder.
INSERT INTO "Style" VALUES (2, '完整', '商务蓝');
INSERT INTO "Detail" VALUES (201, 2, '封面<自设>');
INSERT INTO "Detail" VALUES (202, 2, '致客户信<自设>');
INSERT INTO "Detail" VALUES (203, 2, '公司简介<自设>');
INSERT INTO "Detail" VALUES (204, 2, '代理人简介<自设>');
INSERT INTO "Detail" VALUES (205, 2, '方案概要<自设>');
INSERT INTO "Detail" VALUES (206, 2, '保单明细表<自设>');
INSERT INTO "Detail" VALUES (207, 2, '基本利益图<自设>');
INSERT INTO "Detail" VALUES (208, 2, '分红与简约利益图<自设>');
INSERT INTO "Detail" VALUES (209, 2, '万能与投连利益图<自设>');
INSERT INTO "Detail" VALUES (210, 2, '投保须知<文件>');
INSERT INTO "Detail" VALUES (211, 2, '理赔服务指南<文件>');
INSERT INTO "Detail" VALUES (212, 2, '结束页<自设>');

COMMIT;
