#!/usr/bin/env python3
"""Unpacks the compiled help file and checks it against the pages and the programs' sources.

    check_help_file.py --help-file Volarix.chm --source REPOSITORY

The ids the programs can ask for are read from the sources as they are: the dialog templates and
their controls, the command ids of the resource headers, the menu help ids and the help constants
of the code, and the help numbers of the notes. An id that reaches the code without a page in the
help file's map fails the test.
"""
import argparse
import html.parser
import re
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

WINDOW_BASE = 0x20000
COMMAND_BASE = 0x10000
START_PAGE = "Topics/Volarix.htm"

# The item ids of the destination lines in the context menu: help on one of them gets the topic
# of any other menu item, so the range needs no page of its own.
DEVICE_LINE_COMMANDS = re.compile(r"^ID_DEVICE_LINE_")

ARGS = None


# ---- the compiled file


def unpack(help_file, folder):
    result = subprocess.run(["extract_chmLib", str(help_file), str(folder)], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"extract_chmLib failed:\n{result.stdout}{result.stderr}")


def compiled_map(folder):
    """Topic id to the page path that the file's context map gives it. #IVB holds (topic id,
    offset into #STRINGS) pairs after a byte count; #STRINGS holds zero-terminated paths."""
    ivb = (folder / "#IVB").read_bytes()
    strings = (folder / "#STRINGS").read_bytes()
    (length,) = struct.unpack_from("<I", ivb)
    result = {}
    for topic, offset in struct.iter_unpack("<II", ivb[4 : 4 + length]):
        result[topic] = strings[offset : strings.index(b"\0", offset)].decode("ascii")
    return result


class SitemapParser(html.parser.HTMLParser):
    """The pages that a contents or index file names."""

    def __init__(self):
        super().__init__()
        self.locals = []

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        if tag == "param" and values.get("name", "").lower() == "local":
            self.locals.append(values.get("value", ""))


class LinkParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        if tag == "a" and "href" in values:
            self.targets.append(values["href"])
        if tag == "link" and "href" in values:
            self.targets.append(values["href"])


def read_number(data, at):
    value = 0
    while True:
        value, at = value << 7 | data[at] & 0x7F, at + 1
        if data[at - 1] < 0x80:
            return value, at


def listing(data):
    """The directory's listing chunks, each as its entry count, the entries as (position, name,
    section, offset, length) and the positions its quick references point at."""
    (directory,) = struct.unpack_from("<Q", data, 0x48)
    header_length, chunk_length, density = struct.unpack_from("<I4xII", data, directory + 8)
    (chunk_count,) = struct.unpack_from("<I", data, directory + 0x2C)
    chunks = []
    for number in range(chunk_count):
        chunk = directory + header_length + number * chunk_length
        if data[chunk : chunk + 4] != b"PMGL":
            continue
        (free,) = struct.unpack_from("<I", data, chunk + 4)
        (count,) = struct.unpack_from("<H", data, chunk + chunk_length - 2)
        entries, at = [], chunk + 20
        while at < chunk + chunk_length - free:
            start = at
            size, at = read_number(data, at)
            name, at = bytes(data[at : at + size]), at + size
            section, at = read_number(data, at)
            offset, at = read_number(data, at)
            length, at = read_number(data, at)
            entries.append((start, name, section, offset, length))
        references = [chunk + 20 + struct.unpack_from("<H", data, chunk + chunk_length - 4 - 2 * k)[0]
                      for k in range(count // (1 + (1 << density)))]
        chunks.append((count, entries, references))
    return chunks, 1 + (1 << density)


def compiler():
    sys.dont_write_bytecode = True  # the source tree stays as it is
    sys.path.insert(0, str(ARGS.source / "help"))
    import compile_help

    return compile_help


def inner_path(text):
    """A page as the help file names it ("Topics\\Page.htm", "/Topics/Page.htm") as a path
    relative to the unpacked folder."""
    return text.replace("\\", "/").lstrip("/")


# ---- the ids in the sources


def resource_headers(source, program):
    return sorted((source / "resources" / program).rglob("*.h")) + sorted((source / "resources/shared").glob("*.h"))


def program_of(path, source):
    part = path.relative_to(source).parts
    return "vxserver" if part[0] == "server" or part[:2] == ("resources", "vxserver") else "volarix"


DEFINE = re.compile(r"^\s*#define\s+(\w+)\s+(-?(?:0x[0-9A-Fa-f]+|\d+))\b", re.MULTILINE)
CONSTEXPR = re.compile(r"constexpr\s+[\w:<>\s]+?\b(k\w+)\s*=\s*([^;{]+);")


def header_symbols(source, program):
    symbols = {}
    for header in resource_headers(source, program):
        for name, value in DEFINE.findall(header.read_text(encoding="utf-8")):
            symbols[name] = int(value, 0)
    return symbols


def without_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.DOTALL)


def evaluate(expression, symbols):
    """The value of a constant expression of numbers, names and sums, or None."""
    text = re.sub(r"static_cast<[^>]*>", "", expression)
    text = re.sub(r"\b(0x[0-9A-Fa-f]+|\d+)[uUlL]*\b", r"\1", text)

    def value_of(match):
        name = match.group(0)
        if re.fullmatch(r"0x[0-9A-Fa-f]+|\d+", name):
            return str(int(name, 0))
        name = name.split("::")[-1]
        return str(symbols[name]) if name in symbols else "?"

    text = re.sub(r"[A-Za-z_][\w:]*|0x[0-9A-Fa-f]+|\d+", value_of, text)
    if not re.fullmatch(r"[\d\s+()]+", text):
        return None
    return eval(text)  # only digits, blanks, sums and parentheses remain


def template_ids(source):
    """0x20000 plus the id of every dialog template and every control in one."""
    ids = {}
    text_first = re.compile(r"^\s*(?:[LCR]TEXT|PUSHBUTTON|DEFPUSHBUTTON|CONTROL|AUTOCHECKBOX|CHECKBOX|"
                            r"AUTORADIOBUTTON|RADIOBUTTON|GROUPBOX|ICON|STATE3|AUTO3STATE)\s+"
                            r'(?:"(?:[^"]|"")*"|\w+)\s*,\s*(-?\w+)')
    id_first = re.compile(r"^\s*(?:EDITTEXT|COMBOBOX|LISTBOX|SCROLLBAR)\s+(-?\w+)")
    dialog = re.compile(r"^\s*(\w+)\s+DIALOG(?:EX)?\b")
    for script in sorted((source / "resources").rglob("*.rc")):
        symbols = header_symbols(source, program_of(script, source))
        for line in script.read_text(encoding="utf-8").splitlines():
            match = dialog.match(line) or text_first.match(line) or id_first.match(line)
            if not match:
                continue
            name = match.group(1)
            value = int(name, 0) if re.fullmatch(r"-?\d+", name) else symbols.get(name)
            if value is None:
                raise AssertionError(f"{script.name}: the id {name} is in no resource header")
            if value >= 0:
                ids[WINDOW_BASE + value] = f"{script.name}: {name}"
    return ids


def command_ids(source):
    """0x10000 plus every command id of the resource headers; a FIRST and LAST pair is a range."""
    ids = {}
    for program in ("volarix", "vxserver"):
        symbols = header_symbols(source, program)
        for name, value in symbols.items():
            if not name.startswith("ID_") or DEVICE_LINE_COMMANDS.match(name):
                continue
            if name.endswith("_FIRST") and name[: -len("FIRST")] + "LAST" in symbols:
                for command in range(value, symbols[name[: -len("FIRST")] + "LAST"] + 1):
                    ids[COMMAND_BASE + command] = f"{program}: {name[: -len('FIRST')]}*"
            elif not name.endswith("_LAST"):
                ids[COMMAND_BASE + value] = f"{program}: {name}"
    return ids


def code_ids(source):
    """The topics that the code names: menu help ids and help constants, the window and command
    topics it builds from resource ids, literal topics on help lines, and the notes' help numbers."""
    ids = {}
    files = [p for folder in ("app", "mixer", "server") for p in sorted((source / folder).rglob("*")) if p.suffix in (".cpp", ".h")]
    for program in ("volarix", "vxserver"):
        symbols = header_symbols(source, program)
        shared = source / "app" / "shared"
        mine = [p for p in files if program_of(p, source) == program or shared in p.parents]
        texts = {p: without_comments(p.read_text(encoding="utf-8")) for p in mine}
        for text in texts.values():
            for name, expression in CONSTEXPR.findall(text):
                value = evaluate(expression, symbols)
                if value is not None:
                    symbols[name] = value

        def add(topic, where):
            ids.setdefault(topic, where)

        for path, text in texts.items():
            where = str(path.relative_to(source))
            for name, expression in CONSTEXPR.findall(text):
                if "Help" not in name or re.search(r"Base|Size|Image", name) or name not in symbols:
                    continue
                value = symbols[name]
                if value >= COMMAND_BASE:
                    add(value, f"{where}: {name}")
                elif name.endswith("HelpId"):
                    add(COMMAND_BASE + value, f"{where}: {name}")
            for expression in re.findall(r"SetMenuContextHelpId\([^,]+,\s*([^)]+)\)", text):
                value = evaluate(expression, symbols)
                if value is not None:
                    add(COMMAND_BASE + value, f"{where}: menu help id {expression.strip()}")
            for base, expression in re.findall(r"HelpIds::For(Window|Command)\(([^()]*)\)", text):
                value = evaluate(expression, symbols)
                if value is not None:
                    add((WINDOW_BASE if base == "Window" else COMMAND_BASE) + value, f"{where}: {expression}")
            for name in re.findall(r"HelpIds::(k\w+)", text):
                if "Base" not in name and symbols.get(name, 0) >= COMMAND_BASE:
                    add(symbols[name], f"{where}: HelpIds::{name}")
            for line in text.splitlines():
                if re.search(r"help|topic", line, re.IGNORECASE) and "Base" not in line:
                    # A topic written out, not a base that a sum builds on.
                    for literal in re.findall(r"(?<![+\w]\s)(?<![+\w])\b0x[12][0-9A-Fa-f]{4}\b(?!\s*\+)", line):
                        add(int(literal, 16), f"{where}: {literal}")
            notes = re.findall(r"NoteKind\s+\w+\s*\{([^}]*)\}", text) + re.findall(r"\.helpNumber\s*=\s*([^,}]+)", text)
            for note in notes:
                value = evaluate(note.split(",")[-1], symbols)
                if value:  # a note without help number offers no help
                    add(WINDOW_BASE + value, f"{where}: note help number {note.split(',')[-1].strip()}")
    return ids


# ---- the tests


class CompiledHelpFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory()
        cls.unpacked = Path(cls.temporary.name)
        unpack(ARGS.help_file, cls.unpacked)
        cls.map = compiled_map(cls.unpacked)
        cls.help_source = ARGS.source / "help"

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_the_start_page_is_where_the_server_opens_it(self):
        self.assertTrue((self.unpacked / START_PAGE).is_file())

    def test_the_contents_and_the_index_list_pages_that_exist(self):
        for name in ("Volarix.hhc", "Volarix.hhk"):
            parser = SitemapParser()
            parser.feed((self.unpacked / name).read_text(encoding="latin-1"))
            self.assertTrue(parser.locals, f"{name} lists no page")
            for local in parser.locals:
                self.assertTrue((self.unpacked / inner_path(local)).is_file(), f"{name} lists {local}")

    def test_the_contents_list_every_page(self):
        parser = SitemapParser()
        parser.feed((self.unpacked / "Volarix.hhc").read_text(encoding="latin-1"))
        listed = {Path(inner_path(local)).name for local in parser.locals}
        pages = {p.name for p in (self.help_source / "Topics").glob("*.htm")}
        self.assertEqual(pages - listed, set(), "pages that the contents do not list")

    def test_every_link_of_a_page_leads_to_a_file_of_the_help(self):
        for page in sorted((self.help_source / "Topics").glob("*.htm")):
            parser = LinkParser()
            parser.feed(page.read_text(encoding="ascii"))
            for target in parser.targets:
                path = target.split("#")[0]
                self.assertTrue((self.unpacked / "Topics" / path).is_file(), f"{page.name} links to {target}")

    def test_every_topic_of_the_map_opens_its_page(self):
        expected = dict(compiler().read_context_map(self.help_source / "ContextMap.txt"))
        self.assertEqual(sorted(self.map), sorted(expected), "the compiled map differs from ContextMap.txt")
        for topic, text in self.map.items():
            shown = self.unpacked / inner_path(text)
            self.assertTrue(shown.is_file(), f"topic 0x{topic:X} opens {text}, which is not in the file")
            page = self.help_source / "Topics" / expected[topic]
            self.assertEqual(shown.read_bytes(), page.read_bytes(), f"topic 0x{topic:X} shows {text}")

    def assertSoundListing(self, data):
        """Each chunk counts its entries, and every n-th entry is where its quick reference says:
        viewers search a chunk through those, unpackers walk it."""
        chunks, spacing = listing(data)
        (content,) = struct.unpack_from("<Q", data, 0x58)
        for count, entries, references in chunks:
            self.assertEqual(count, len(entries))
            self.assertEqual(references, [entry[0] for entry in entries[spacing - 1 :: spacing]])
            for _, name, section, offset, length in entries:
                if section == 0:
                    self.assertLessEqual(content + offset + length, len(data), name)
        return [entry[1:] for _, entries, _ in chunks for entry in entries]

    def test_the_directory_and_the_header_agree_with_the_file(self):
        data = ARGS.help_file.read_bytes()
        (header_section,) = struct.unpack_from("<Q", data, 0x38)
        self.assertEqual(struct.unpack_from("<Q", data, header_section + 8)[0], len(data), "the file's size")
        self.assertSoundListing(data)

    def test_an_entry_given_a_place_of_another_length_leaves_its_chunk_sound(self):
        original = ARGS.help_file.read_bytes()
        before = self.assertSoundListing(original)
        for offset in (5, 1 << 28):  # a shorter and a longer number than the texts' own offset
            with self.subTest(offset=offset):
                data = bytearray(original)
                compiler().point_entry(data, ARGS.help_file, b"/#STRINGS", 1, offset, 7)
                moved = [(b"/#STRINGS", 1, offset, 7) if entry[0] == b"/#STRINGS" else entry for entry in before]
                self.assertEqual(self.assertSoundListing(data), moved)

    def test_every_id_that_the_programs_can_pass_has_a_page(self):
        readers = {"dialog templates": template_ids, "command ids": command_ids, "code": code_ids}
        for what, reader in readers.items():
            source_ids = reader(ARGS.source)
            with self.subTest(source=what):
                missing = {f"0x{topic:X}": where for topic, where in source_ids.items() if topic not in self.map}
                self.assertEqual(missing, {}, "ids that open no page")


class ReadingTheSources(unittest.TestCase):
    """The readers of the sources find what they must, so that the check above cannot pass on an
    empty list."""

    def test_they_find_the_ids_that_both_programs_are_known_to_pass(self):
        found = {**template_ids(ARGS.source), **command_ids(ARGS.source), **code_ids(ARGS.source)}
        known = {
            0x20066: "the main window",
            0x20081: "a fader row",
            0x203EB: "the device list",
            0x10020: "About",
            0x1019C: "the value box's menu",
            0x10066: "any other menu item",
            0x10136: "the system menu's Close",
            0x20195: "the note on the Agile modes",
            0x10190: "the server's Launch",
            0x10258: "the server's separators",
        }
        for topic, what in known.items():
            self.assertIn(topic, found, what)

    def test_an_expression_of_names_and_numbers_is_evaluated(self):
        symbols = {"IDD_AUDIO_DEVICE": 133, "kBase": 0x20000}
        for expression, value in [("0x20000 + IDD_AUDIO_DEVICE", 0x20085), ("kBase + 0x3EFu", 0x203EF),
                                  ("static_cast<DWORD>(HelpIds::kBase)", 0x20000), ("binding.id", None),
                                  ("kUnknown + 1", None)]:
            self.assertEqual(evaluate(expression, symbols), value, expression)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--help-file", type=Path, required=True)
    parser.add_argument("--source", type=Path, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
