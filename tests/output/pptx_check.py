"""Reads a .pptx package as Office would and prints, as JSON, every broken link it finds and
what each slide holds.

problems: a part without a content type, a relationship whose target is missing, an r:id (or
r:embed, r:link...) a part uses that its relationships do not define, a part that is not
well-formed XML, a part no relationship reaches.
slides: per slide in show order, its part, the relationship types it holds, its picture and
chart frames, whether it has notes, and its text.
"""
import hashlib
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_R = "http://schemas.openxmlformats.org/package/2006/relationships"
CT = "http://schemas.openxmlformats.org/package/2006/content-types"
P = "http://schemas.openxmlformats.org/presentationml/2006/main"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
C = "http://schemas.openxmlformats.org/drawingml/2006/chart"


def rels_path(part):
    folder, name = posixpath.split(part)
    return posixpath.join(folder, "_rels", name + ".rels")


def resolve(part, target):
    if target.startswith("/"):
        return target[1:]
    return posixpath.normpath(posixpath.join(posixpath.dirname(part), target))


def main(path):
    problems = []
    z = zipfile.ZipFile(path)
    names = [n for n in z.namelist() if not n.endswith("/")]
    data = {n: z.read(n) for n in names}

    types = ET.fromstring(data["[Content_Types].xml"])
    defaults = {d.get("Extension").lower() for d in types.findall(f"{{{CT}}}Default")}
    overrides = {o.get("PartName").lstrip("/") for o in types.findall(f"{{{CT}}}Override")}
    for name in names:
        if name == "[Content_Types].xml":
            continue
        if name not in overrides and name.rsplit(".", 1)[-1].lower() not in defaults:
            problems.append(f"no content type: {name}")
    for name in overrides:
        if name not in data:
            problems.append(f"content type for a missing part: {name}")

    parsed = {}
    for name in names:
        if name.endswith(".xml") or name.endswith(".rels"):
            try:
                parsed[name] = ET.fromstring(data[name])
            except ET.ParseError as error:
                problems.append(f"not well-formed: {name}: {error}")

    relations = {}  # source part ("" for the package) -> {id: (type, target part or None)}
    for name in names:
        if not name.endswith(".rels") or name not in parsed:
            continue
        folder, file = posixpath.split(name)
        source = "" if name == "_rels/.rels" else posixpath.join(posixpath.dirname(folder), file[: -len(".rels")])
        if source and source not in data:
            problems.append(f"relationships of a missing part: {name}")
        ids = {}
        for rel in parsed[name].findall(f"{{{PKG_R}}}Relationship"):
            rid, kind, target = rel.get("Id"), rel.get("Type"), rel.get("Target")
            if rid in ids:
                problems.append(f"{name}: id {rid} twice")
            if rel.get("TargetMode") == "External":
                ids[rid] = (kind, None)
                continue
            part = resolve(source or "x", target) if source else target.lstrip("/")
            if part not in data:
                problems.append(f"{name}: {rid} -> missing {part}")
            ids[rid] = (kind, part)
        relations[source] = ids

    # Every r:* attribute names a relationship of its part.
    for name, root in parsed.items():
        if name.endswith(".rels"):
            continue
        defined = relations.get(name, {})
        for element in root.iter():
            for key, value in element.attrib.items():
                if key.startswith(f"{{{R}}}") and value and value not in defined:
                    problems.append(f"{name}: {element.tag.split('}')[-1]} uses undefined {value}")

    # Every part is reached from the package's relationships.
    reached, todo = set(), [p for _, p in relations.get("", {}).values() if p]
    while todo:
        part = todo.pop()
        if part in reached:
            continue
        reached.add(part)
        todo += [p for _, p in relations.get(part, {}).values() if p]
    for name in names:
        if name != "[Content_Types].xml" and not name.endswith(".rels") and name not in reached:
            problems.append(f"unreached part: {name}")

    slides = []
    presentation = parsed.get("ppt/presentation.xml")
    pres_rels = relations.get("ppt/presentation.xml", {})
    if presentation is not None:
        for sld in presentation.iter(f"{{{P}}}sldId"):
            part = pres_rels.get(sld.get(f"{{{R}}}id"), (None, None))[1]
            root = parsed.get(part)
            if root is None:
                continue
            kinds = sorted({k.rsplit("/", 1)[-1] for k, _ in relations.get(part, {}).values()})
            slides.append({
                "part": part,
                "relations": kinds,
                "pictures": len(root.findall(f".//{{{P}}}pic")),
                "charts": len(root.findall(f".//{{{C}}}chart")),
                "notes": "notesSlide" in kinds,
                "text": "".join(t.text or "" for t in root.iter(f"{{{A}}}t")),
            })
    digests = {n: hashlib.sha1(data[n]).hexdigest() for n in names}
    print(json.dumps({"problems": problems, "slides": slides, "parts": digests}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
