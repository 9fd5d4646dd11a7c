#!/usr/bin/env python3
"""Writes the sales material shipped in the material folder (data/home/Info/Material/*.docx).

Run from the repository root after changing a text below; the .docx files are committed.
The documents are minimal WordprocessingML packages: headings, paragraphs, bullet-like
lines and one table, in a fixed order so the output is byte-for-byte repeatable.
"""
import os
import zipfile
from xml.sax.saxutils import escape

OUT = os.path.join("data", "home", "Info", "Material")
STAMP = (2024, 1, 1, 0, 0, 0)

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>"""
RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>"""
FONT = '<w:rFonts w:ascii="SimSun" w:hAnsi="SimSun" w:eastAsia="SimSun"/>'


def run(text, size=21, bold=False):
    b = "<w:b/>" if bold else ""
    return f'<w:r><w:rPr>{FONT}{b}<w:sz w:val="{size}"/></w:rPr><w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def para(text, size=21, bold=False, center=False, indent=False):
    ppr = []
    if center:
        ppr.append('<w:jc w:val="center"/>')
    if indent:
        ppr.append('<w:ind w:left="420"/>')
    ppr.append('<w:spacing w:after="120"/>')
    return f'<w:p><w:pPr>{"".join(ppr)}</w:pPr>{run(text, size, bold)}</w:p>'


def table(rows):
    cells = []
    for i, row in enumerate(rows):
        tcs = "".join(f'<w:tc><w:tcPr><w:tcW w:w="0" w:type="auto"/></w:tcPr>{para(c, 20, i == 0)}</w:tc>' for c in row)
        cells.append(f"<w:tr>{tcs}</w:tr>")
    borders = "".join(f'<w:{s} w:val="single" w:sz="4" w:space="0" w:color="808080"/>'
                      for s in ("top", "left", "bottom", "right", "insideH", "insideV"))
    return (f'<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblBorders>{borders}</w:tblBorders></w:tblPr>'
            f'{"".join(cells)}</w:tbl>')


def document(title, blocks):
    body = [para(title, 32, True, True)]
    for kind, value in blocks:
        if kind == "h":
            body.append(para(value, 24, True))
        elif kind == "p":
            body.append(para(value))
        elif kind == "li":
            body.append(para("· " + value, indent=True))
        elif kind == "table":
            body.append(table(value))
    body.append(para("本资料为通用说明，具体以保险合同条款及保险公司的规定为准。", 18))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
            + "".join(body) +
            '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1304" w:bottom="1440" w:left="1304"/></w:sectPr>'
            '</w:body></w:document>')


def write(name, title, blocks):
    os.makedirs(OUT, exist_ok=True)
    with zipfile.ZipFile(os.path.join(OUT, name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, data in (("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", RELS),
                           ("word/document.xml", document(title, blocks))):
            info = zipfile.ZipInfo(part, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data.encode("utf-8"))


write("claims-guide.docx", "理赔指南", [
    ("h", "一、出险后先报案"),
    ("p", "发生保险事故后，请尽快拨打保险公司客服电话或联系您的代理人报案，说明出险人、出险时间、地点和经过。多数合同约定在知道保险事故发生后十日内通知保险公司。"),
    ("h", "二、准备理赔材料"),
    ("li", "理赔申请书（由受益人或被保险人填写签名）；"),
    ("li", "保险合同或保单号码，申请人的有效身份证件；"),
    ("li", "医疗理赔：病历、诊断证明、出院小结、医疗费用发票及费用清单；"),
    ("li", "重大疾病理赔：二级及以上医院出具的诊断证明及相关检查报告；"),
    ("li", "身故理赔：死亡证明、户籍注销证明，受益人与被保险人的关系证明；"),
    ("li", "意外事故：事故证明（如交通事故认定书）；"),
    ("li", "领款账户：申请人本人的银行账户信息。"),
    ("h", "三、提交与审核"),
    ("p", "材料可由代理人协助递交，也可通过柜面或线上渠道提交。保险公司收到齐全材料后进行审核，对属于保险责任的，在与申请人达成赔付协议后按合同约定的期限给付。"),
    ("h", "四、常见提醒"),
    ("li", "保留好所有原始发票和单据，复印件请注明“与原件一致”；"),
    ("li", "如实告知病史，避免因未如实告知影响理赔；"),
    ("li", "注意等待期、免赔额和给付比例等合同约定。"),
])

write("product-comparison.docx", "产品类型对比表", [
    ("p", "下表概括常见人身保险产品的保障重点，供与客户沟通需求时参考。"),
    ("table", [
        ["产品类型", "主要保障", "适合人群", "沟通要点"],
        ["定期寿险", "保险期间内身故或全残给付保额", "家庭经济支柱", "保费低、保额高，覆盖房贷与子女教育期"],
        ["终身寿险", "终身身故保障，现金价值逐年增长", "有财富传承需求者", "保障终身，可作为资产安排工具"],
        ["重大疾病保险", "确诊合同约定的重大疾病给付保额", "各年龄段，尤其是中青年", "弥补治疗费用与收入损失"],
        ["医疗保险", "报销合同约定范围内的医疗费用", "需要补充社保的人群", "关注免赔额、报销比例和续保条件"],
        ["意外伤害保险", "意外身故、伤残及意外医疗", "出行多、职业风险较高者", "保费低，杠杆高"],
        ["年金保险", "按约定定期领取生存金", "养老、教育金规划者", "强制储蓄，现金流确定"],
    ]),
])

write("visit-checklist.docx", "客户拜访准备清单", [
    ("h", "拜访前"),
    ("li", "确认拜访时间、地点和路线（可用“线路查询”规划公共交通）；"),
    ("li", "回顾客户的家庭成员、已有保障和上次面谈记录；"),
    ("li", "准备方案书、产品资料和名片。"),
    ("h", "面谈中"),
    ("li", "先了解家庭收入、支出、负债和未来目标，再谈产品；"),
    ("li", "用需求分析说明保障缺口，用利益演示说明方案；"),
    ("li", "记录客户的顾虑，约定下一次联系的时间。"),
    ("h", "拜访后"),
    ("li", "当天整理面谈记录，调整方案；"),
    ("li", "按约定时间回访，递送修改后的方案书。"),
])
