#!/usr/bin/env python3
"""Compiles the help file from the pages in Topics/, the contents, the index and ContextMap.txt.

    compile_help.py --work DIR --output FILE.chm [--chmcmd PATH]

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
# Folders of the system that the compiler's private view of the file system needs.
SYSTEM_FOLDERS = ("usr", "lib", "lib64", "lib32", "libx32")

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
    for name in SYSTEM_FOLDERS:
        if os.path.ismount(work / name):
            sys.exit(f"{work / name} is a mount point; the project folder is left as it is")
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


def compile_project(work, chmcmd):
    """chmcmd records each context's page as the project folder's absolute path joined with the
    page, while a viewer looks that text up inside the file as a path from the file's root. So the
    project is compiled as the root of a private view of the file system: a mount namespace in
    which the system's folders are bound into the project folder and the compiler runs chrooted
    there."""
    compiler = Path(os.path.realpath(chmcmd))
    if compiler.parts[1] != "usr":
        sys.exit(f"{compiler} does not lie under /usr, which is all the compiler's view holds")
    script = ["set -e"]
    for name in SYSTEM_FOLDERS:
        system = Path("/") / name
        if system.is_symlink():
            (work / name).symlink_to(os.readlink(system))
        elif system.is_dir():
            (work / name).mkdir()
            script.append(f'mount --rbind /{name} "{work / name}"')
    script.append(f'exec chroot "{work}" "{compiler}" /{PROJECT}')
    unshare = ["unshare", "--mount"] if os.geteuid() == 0 else ["unshare", "--map-root-user", "--mount"]
    result = subprocess.run([*unshare, "sh", "-c", "\n".join(script)], cwd=work, capture_output=True, text=True)
    output = work / COMPILED
    if result.returncode != 0 or not output.is_file():
        sys.exit(f"chmcmd failed:\n{result.stdout}{result.stderr}")
    return output


def mend_listing_start(compiled):
    """chmcmd writes the number of the last chunk of the file's directory listing where the first
    one belongs. Readers that look a name up go through the listing's index and find every file
    anyway; readers that walk the listing from its start, as unpackers do, would miss all chunks but
    the last. The first chunk is the one without a predecessor."""
    data = bytearray(compiled.read_bytes())
    (directory,) = struct.unpack_from("<Q", data, 0x48)
    if data[directory : directory + 4] != b"ITSP":
        sys.exit(f"{compiled} has no directory where its header says")
    header_length, chunk_length = struct.unpack_from("<I4xI", data, directory + 8)
    (chunk_count,) = struct.unpack_from("<I", data, directory + 0x2C)
    chunks = directory + header_length
    for number in range(chunk_count):
        chunk = chunks + number * chunk_length
        if data[chunk : chunk + 4] == b"PMGL" and struct.unpack_from("<i", data, chunk + 12)[0] == -1:
            struct.pack_into("<I", data, directory + 0x20, number)
            compiled.write_bytes(data)
            return
    sys.exit(f"{compiled} has no first listing chunk")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", type=Path, required=True, help="folder for the project, made anew")
    parser.add_argument("--output", type=Path, required=True, help="where the compiled file goes")
    parser.add_argument("--chmcmd", default=shutil.which("chmcmd") or "chmcmd")
    args = parser.parse_args()
    work = args.work.resolve()
    stage(work, read_context_map(HELP_DIR / "ContextMap.txt"))
    compiled = compile_project(work, args.chmcmd)
    mend_listing_start(compiled)
    args.output.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(compiled, args.output)


if __name__ == "__main__":
    main()
