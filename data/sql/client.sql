-- Client database (Private.dll): the agent's families, members, plans, policies, presets,
-- profile rows, memo texts and Word page options.
-- Types: long/short/byte -> INTEGER, single -> REAL, yes/no -> INTEGER 0/1,
-- date -> TEXT 'YYYY-MM-DD', text/memo -> TEXT. Column order is the stored order.
PRAGMA journal_mode = DELETE;
BEGIN;

CREATE TABLE "Family" ("ID" INTEGER NOT NULL, "Name" TEXT, "Date" TEXT);
CREATE TABLE "Person" ("ID" INTEGER NOT NULL, "FID" INTEGER, "Name" TEXT, "Sex" INTEGER, "blBirthday" INTEGER,
                       "Birthday" TEXT, "Date" TEXT, "Age" INTEGER, "JobRate" INTEGER);
CREATE TABLE "Project" ("ID" INTEGER NOT NULL, "FID" INTEGER, "Name" TEXT, "Date" TEXT);
CREATE TABLE "Main" ("ID" INTEGER NOT NULL, "PID" INTEGER, "TBR" INTEGER, "BBXR" INTEGER, "eName" TEXT,
                     "Option" TEXT, "Optional" TEXT, "BF" REAL, "Fee" REAL, "Temp" TEXT, "Insurer" TEXT);
CREATE TABLE "Attachment" ("ID" INTEGER NOT NULL, "MID" INTEGER, "eName" TEXT, "Option" TEXT, "Optional" TEXT,
                           "BF" REAL, "Fee" REAL, "Temp" TEXT);
CREATE TABLE "TempProject" ("ID" INTEGER NOT NULL, "Name" TEXT, "Date" TEXT, "Memo" TEXT);
CREATE TABLE "TempMain" ("ID" INTEGER NOT NULL, "PID" INTEGER, "TBR" INTEGER, "BBXR" INTEGER, "eName" TEXT,
                         "Option" TEXT, "Optional" TEXT, "BF" REAL, "Fee" REAL, "Temp" TEXT, "Insurer" TEXT);
CREATE TABLE "TempAttachment" ("ID" INTEGER NOT NULL, "MID" INTEGER, "eName" TEXT, "Option" TEXT, "Optional" TEXT,
                               "BF" REAL, "Fee" REAL, "Temp" TEXT);
CREATE TABLE "Company" ("Name" TEXT, "eName" TEXT, "Address" TEXT, "Zip" TEXT, "HotLine" TEXT, "Fax" TEXT,
                        "WebSite" TEXT);
CREATE TABLE "User" ("Name" TEXT, "ACode" TEXT, "LCode" TEXT, "Title" TEXT, "PID" TEXT, "Tel" TEXT, "Fax" TEXT,
                     "Cell" TEXT, "BP" TEXT, "Address" TEXT, "Zip" TEXT, "eMail" TEXT, "WebSite" TEXT);
CREATE TABLE "Memo" ("ID" INTEGER NOT NULL, "Style" INTEGER, "Title" TEXT, "Memo" TEXT, "Count" INTEGER);
CREATE TABLE "WordOption" ("Page" INTEGER, "Title" TEXT, "Memo" TEXT, "Complete" INTEGER, "Brief" INTEGER,
                           "User" INTEGER);
CREATE TABLE "WordOptionPlus" ("Title" TEXT, "Complete" INTEGER, "Brief" INTEGER, "User" INTEGER, "Text" TEXT);

-- Lookups by owner id; ids themselves are random and unique per table.
CREATE UNIQUE INDEX "FamilyID" ON "Family" ("ID");
CREATE UNIQUE INDEX "PersonID" ON "Person" ("ID");
CREATE INDEX "PersonFID" ON "Person" ("FID");
CREATE UNIQUE INDEX "ProjectID" ON "Project" ("ID");
CREATE INDEX "ProjectFID" ON "Project" ("FID");
CREATE UNIQUE INDEX "MainID" ON "Main" ("ID");
CREATE INDEX "MainPID" ON "Main" ("PID");
CREATE UNIQUE INDEX "AttachmentID" ON "Attachment" ("ID");
CREATE INDEX "AttachmentMID" ON "Attachment" ("MID");
CREATE UNIQUE INDEX "TempProjectID" ON "TempProject" ("ID");
CREATE INDEX "TempMainPID" ON "TempMain" ("PID");
CREATE INDEX "TempAttachmentMID" ON "TempAttachment" ("MID");

INSERT INTO "User" VALUES ('', '', '', '', '', '', '', '', '', '', '', '', '');
-- The name is left empty: it reads as the insurer named in Aveno.ini until the agent saves one.
INSERT INTO "Company" VALUES ('', '', '', '', '', '', '');

INSERT INTO "WordOption" VALUES
 (10,  '页眉页脚', '每页的页眉显示代理人的头衔、姓名和联系方式，以及制作日期和方案书编号；页脚显示重要申明。页眉页脚总是输出。', 1, 1, 1),
 (20,  '封面', '方案书的封面：标题、敬呈的客户（家庭的第一位成员）和封面图案（仅彩色方案书）。', 1, 1, 1),
 (30,  '公司简介', '介绍您所在的保险公司：“公司资料”中的名称、地址、邮编、热线等联系方式，以及所选的公司简介文字。', 1, 0, 1),
 (40,  '代理人简介', '介绍代理人本人：“用户资料”中填写的各项、照片（仅彩色方案书）和所选的用户简介文字。', 1, 0, 1),
 (50,  '致客户的信', '以客户的姓名称呼开头的一封信，正文取自所选的致客户信文字，末尾是代理人的签名和制作日期。', 1, 0, 1),
 (60,  '客户资料及方案明细', '列出家庭成员的资料，以及方案中每份保单的被保险人、投保人、险种、选项和首年保费与合计。', 1, 1, 1),
 (70,  '保险责任', '逐一列出方案中各险种的保险责任及其简要描述。', 1, 1, 1),
 (80,  '基本利益演示', '列出保费累积、生存给付、现金价值和每位被保险人的保障：前20年逐年，之后每5年一行。', 1, 1, 1),
 (90,  '分红利益演示', '按高、中、低三种红利水平演示当年红利和累积红利（仅当方案含有分红险时输出）。', 1, 0, 1),
 (100, '万能利益演示', '按高、中、低三种结算利率演示万能账户价值和当年保障费用（仅当方案含有万能险时输出）。', 1, 0, 1),
 (105, '投连利益演示', '按高、中、低三种投资收益率演示投连账户价值和现金价值（仅当方案含有投连险时输出）。', 1, 0, 1),
 (108, '简约利益演示', '用一张简表汇总各年度的保费累积、生存给付、现金价值、账户价值和保障。', 1, 1, 1),
 (110, '利益图表及声明', '以图表展示方案利益（仅彩色方案书），并在最后附上重要申明和软件说明。', 1, 1, 1);

INSERT INTO "WordOptionPlus" VALUES
 ('头衔', 1, 1, 1, '保险代理人'),
 ('联系方式', 1, 1, 1, '移动电话'),
 ('生成时间', 1, 1, 1, ''),
 ('编号', 1, 1, 1, ''),
 ('封面图案', 1, 1, 1, '温馨家园.jpg'),
 ('标题', 1, 1, 1, '家庭保障计划书'),
 ('公司简介', 1, 1, 1, '公司简介'),
 ('照片', 1, 0, 1, ''),
 ('用户简介', 1, 1, 1, '个人简介'),
 ('致客户信', 1, 1, 1, '致客户的信'),
 ('基本利益图', 1, 1, 1, ''),
 ('分红利益图', 1, 0, 1, ''),
 ('万能利益图', 1, 0, 1, ''),
 ('投连利益图', 1, 0, 1, ''),
 ('简约利益图', 1, 1, 1, '');

INSERT INTO "Memo" VALUES
 (10000001, 0, '公司简介',
  '我们是一家经营人身保险业务的全国性保险公司，服务网络遍布城乡，长期为个人和家庭提供寿险、年金、健康和意外保障。' || char(13,10) ||
  '公司坚持稳健经营，偿付能力充足，依法接受国家金融监督管理部门的监管。' || char(13,10) ||
  '我们相信，一份合适的保障计划，是家庭安心生活的基石。', 0),
 (10000002, 1, '个人简介',
  '您好！我是您的专属保险顾问，从事寿险服务多年，已为许多家庭量身设计保障计划。' || char(13,10) ||
  '我的工作是帮助您看清家庭面临的风险，用合适的保险产品加以安排，并在保单存续期间提供长期的跟进服务。' || char(13,10) ||
  '如您有任何疑问，欢迎随时与我联系。', 0),
 (10000003, 2, '致客户的信',
  '感谢您抽出宝贵的时间了解这份保障计划。' || char(13,10) ||
  '每个家庭都会遇到意外、疾病、养老和子女教育等问题。保险不能阻止风险发生，却能在风险来临时为家庭提供经济上的支持，让生活按原来的轨道继续。' || char(13,10) ||
  '这份计划书根据您家庭的实际情况设计，列出了各项保障的责任和利益演示，供您参考。演示数据仅为说明之用，具体以保险合同条款为准。' || char(13,10) ||
  '祝您和家人平安、健康、幸福！', 0);

COMMIT;
