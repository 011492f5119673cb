#!/usr/bin/env python3
"""Compiles the help file from the pages in Topics/, the contents, the index and ContextMap.txt.

    compile_help.py --work DIR --output FILE.chm [--chmcmd PATH] [--unpacker PATH]

The context map becomes the project's contexts, so that the viewer's "-mapid <topic>" finds the
page of every topic id that the programs ask for.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
from pathlib import Path

HELP_DIR = Path(__file__).resolve().parent
TOPICS = "Topics"
CONTENTS = "Volarix.hhc"
INDEX = "Volarix.hhk"
START_PAGE = "Volarix.htm"
TITLE = "Volarix Help"
PROJECT = "Volarix.xml"
COMPILED = "Volarix.chm"
UNPACKED = "unpacked"
# The file that holds the texts of the compiled file, among them the page of each context.
STRINGS = "#STRINGS"

LINE = re.compile(r"^(0x[0-9A-Fa-f]+)(?:-(0x[0-9A-Fa-f]+))?\s+(\S+)\s*(?:#.*)?$")


def read_context_map(path):
    """The map as (topic id, page) pairs in the file's order; a broken line or an id given twice
    ends the build."""
    pairs, seen = [], {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        match = LINE.match(line)
        if not match:
            sys.exit(f"{path}:{number}: expected 'id[-id] page  # what', got: {raw}")
        first = int(match.group(1), 16)
        last = int(match.group(2), 16) if match.group(2) else first
        if last < first:
            sys.exit(f"{path}:{number}: the range ends before it begins")
        for topic in range(first, last + 1):
            if topic in seen:
                sys.exit(f"{path}:{number}: topic 0x{topic:X} is already mapped on line {seen[topic]}")
            seen[topic] = number
            pairs.append((topic, match.group(3)))
    return pairs


def copy_name(page, topic):
    """The copy of a page that serves one more topic id. It lies beside the page, so that its
    links and its stylesheet work the same."""
    stem, _, extension = page.rpartition(".")
    return f"{stem}-{topic:X}.{extension}"


def project_files(pages, pairs):
    """The files of the project as (file, topic id or None, page it shows). chmcmd gives each file
    one context, so the first topic id of a page opens the page itself and every further one a
    copy of it; the copies cost little, since the compiled file is compressed as a whole."""
    files, served = [], set()
    for topic, page in pairs:
        files.append((copy_name(page, topic) if page in served else page, topic, page))
        served.add(page)
    files += [(page, None, page) for page in pages if page not in served]
    return files


def project_text(files):
    """The project in chmcmd's XML form, which names each file's context."""
    entries = []
    for number, (name, topic, _) in enumerate(files):
        context = f' ContextName="IDH_{topic:X}" ContextNumber="{topic}"' if topic is not None else ""
        entries.append(f'    <FileName{number} Value="{TOPICS}/{name}"{context}/>')
    settings = {
        "IndexFile": INDEX,
        "TOCFile": CONTENTS,
        "MakeBinaryTOC": "False",
        "MakeBinaryIndex": "True",
        "AutoFollowLinks": "False",
        "MakeSearchable": "False",
        "DefaultPage": f"{TOPICS}/{START_PAGE}",
        "Title": TITLE,
        "OutputFileName": COMPILED,
        "DefaultFont": "",
        "DefaultWindow": "",
        "ScanHtmlContents": "False",
        "LocaleID": "1033",
    }
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        "<CONFIG>",
        "  <Files>",
        f'    <Count Value="{len(entries)}"/>',
        *entries,
        "  </Files>",
        *(f'  <{name}><Count Value="0"/></{name}>' for name in ("OtherFiles", "Windows", "MergeFiles")),
        "  <Settings>",
        *(f'    <{name} Value="{value}"/>' for name, value in settings.items()),
        "  </Settings>",
        "</CONFIG>",
        "",
    ]
    return "\n".join(lines)


def stage(work, pairs):
    """A fresh project folder: the pages with their copies, the contents, the index and the
    generated project."""
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(HELP_DIR / TOPICS, work / TOPICS)
    for name in (CONTENTS, INDEX):
        shutil.copy(HELP_DIR / name, work / name)
    pages = sorted(p.name for p in (work / TOPICS).iterdir() if p.is_file())
    missing = sorted({page for _, page in pairs} - set(pages))
    if missing:
        sys.exit(f"ContextMap.txt names pages that {TOPICS}/ does not hold: {', '.join(missing)}")
    files = project_files(pages, pairs)
    for name, _, page in files:
        if name != page:
            shutil.copyfile(work / TOPICS / page, work / TOPICS / name)
    (work / PROJECT).write_text(project_text(files), encoding="utf-8")
    return files


def compile_project(work, chmcmd):
    result = subprocess.run([chmcmd, PROJECT], cwd=work, capture_output=True, text=True)
    output = work / COMPILED
    if result.returncode != 0 or not output.is_file():
        sys.exit(f"chmcmd failed:\n{result.stdout}{result.stderr}")
    return output


def read_encint(data, at):
    """A number of the file's directory: seven bits a byte, the most significant first, a set high
    bit on every byte but the last. Returns it and the position after it."""
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = value << 7 | byte & 0x7F
        if byte < 0x80:
            return value, at


def encint(value):
    groups = [value & 0x7F]
    while value := value >> 7:
        groups.append(0x80 | value & 0x7F)
    return bytes(reversed(groups))


def directory_of(data, compiled):
    """The directory's offset, its chunk length, its quick reference density and the offsets of
    its chunks."""
    (directory,) = struct.unpack_from("<Q", data, 0x48)
    if data[directory : directory + 4] != b"ITSP":
        sys.exit(f"{compiled} has no directory where its header says")
    header_length, chunk_length, density = struct.unpack_from("<I4xII", data, directory + 8)
    (chunk_count,) = struct.unpack_from("<I", data, directory + 0x2C)
    chunks = [directory + header_length + number * chunk_length for number in range(chunk_count)]
    return directory, chunk_length, density, chunks


def mend_listing_start(compiled):
    """chmcmd writes the number of the last chunk of the file's directory listing where the first
    one belongs. Readers that look a name up go through the listing's index and find every file
    anyway; readers that walk the listing from its start, as unpackers do, would miss all chunks but
    the last. The first chunk is the one without a predecessor."""
    data = bytearray(compiled.read_bytes())
    directory, _, _, chunks = directory_of(data, compiled)
    for number, chunk in enumerate(chunks):
        if data[chunk : chunk + 4] == b"PMGL" and struct.unpack_from("<i", data, chunk + 12)[0] == -1:
            struct.pack_into("<I", data, directory + 0x20, number)
            compiled.write_bytes(data)
            return
    sys.exit(f"{compiled} has no first listing chunk")


def unpack(compiled, folder, unpacker):
    shutil.rmtree(folder, ignore_errors=True)
    result = subprocess.run([unpacker, str(compiled), str(folder)], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{unpacker} failed:\n{result.stdout}{result.stderr}")


def cut_project_folder(strings, work, contexts):
    """chmcmd records each context's page as the project folder's absolute path joined with the
    page, while a viewer looks that text up inside the file as a path from the file's root. So the
    folder is cut from the front of each such text, and the bytes it freed become zeros: every
    other text keeps its offset, which the index and the topics refer to."""
    folder = os.fsencode(work)
    data = bytearray(strings)
    cut, start = 0, 0
    while start < len(data):
        end = data.index(b"\0", start)
        if data.startswith(folder + b"/", start):
            data[start:end] = data[start + len(folder) : end] + bytes(len(folder))
            cut += 1
        start = end + 1
    if cut != contexts:
        sys.exit(f"{STRINGS} holds {cut} pages under {work}, where the project has {contexts} contexts")
    return bytes(data)


def point_entry(data, compiled, name, section, offset, length):
    """Gives a directory entry a new place. The chunk's later entries move by the change in its
    length, and so do the quick references to them; the free space takes up the difference."""
    _, chunk_length, density, chunks = directory_of(data, compiled)
    for chunk in chunks:
        if data[chunk : chunk + 4] != b"PMGL":
            continue
        (free,) = struct.unpack_from("<I", data, chunk + 4)
        (count,) = struct.unpack_from("<H", data, chunk + chunk_length - 2)
        references = chunk + chunk_length - 2 - 2 * (count // (1 + (1 << density)))
        at, end = chunk + 20, chunk + chunk_length - free
        while at < end:
            start = at
            size, at = read_encint(data, at)
            entry_name, at = bytes(data[at : at + size]), at + size
            name_end = at
            for _ in range(3):
                _, at = read_encint(data, at)
            if entry_name != name:
                continue
            place = encint(section) + encint(offset) + encint(length)
            growth = len(place) - (at - name_end)
            if end + growth > references:
                sys.exit(f"{compiled}: the directory chunk of {name.decode()} has no room for its new place")
            entries = data[chunk + 20 : name_end] + place + data[at:end]
            data[chunk + 20 : references] = entries + bytes(references - chunk - 20 - len(entries))
            struct.pack_into("<I", data, chunk + 4, free - growth)
            for reference in range(references, chunk + chunk_length - 2, 2):
                (entry,) = struct.unpack_from("<H", data, reference)
                if chunk + 20 + entry > start:
                    struct.pack_into("<H", data, reference, entry + growth)
            return
    sys.exit(f"{compiled} has no directory entry {name.decode()}")


def replace_strings(compiled, strings):
    """The texts live in the compressed section, which nothing here writes. Their corrected copy
    goes to the end of the file, into the uncompressed section, and the directory points there."""
    data = bytearray(compiled.read_bytes())
    (content,) = struct.unpack_from("<Q", data, 0x58)
    offset = len(data) - content
    data += strings
    struct.pack_into("<Q", data, struct.unpack_from("<Q", data, 0x38)[0] + 8, len(data))
    point_entry(data, compiled, f"/{STRINGS}".encode(), 0, offset, len(strings))
    compiled.write_bytes(data)


def mend_context_paths(compiled, work, files, unpacker):
    unpack(compiled, work / UNPACKED, unpacker)
    strings = (work / UNPACKED / STRINGS).read_bytes()
    contexts = sum(1 for _, topic, _ in files if topic is not None)
    replace_strings(compiled, cut_project_folder(strings, work, contexts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", type=Path, required=True, help="folder for the project, made anew")
    parser.add_argument("--output", type=Path, required=True, help="where the compiled file goes")
    parser.add_argument("--chmcmd", default=shutil.which("chmcmd") or "chmcmd")
    parser.add_argument("--unpacker", default=shutil.which("extract_chmLib") or "extract_chmLib")
    args = parser.parse_args()
    work = args.work.resolve()
    files = stage(work, read_context_map(HELP_DIR / "ContextMap.txt"))
    compiled = compile_project(work, args.chmcmd)
    mend_listing_start(compiled)
    mend_context_paths(compiled, work, files, args.unpacker)
    args.output.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(compiled, args.output)


if __name__ == "__main__":
    main()
