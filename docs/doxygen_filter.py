#!/usr/bin/env python3
"""Doxygen input filter for the framework's headers.

The headers are commented with plain `//`. This filter hands Doxygen the same
text with those comments turned into documentation, keeping every line where it
was (so Doxygen's warnings and its header listings point at the real lines):

- the comment block that opens a file becomes the file's description;
- a block of `//` lines directly above a declaration at namespace, class or enum
  scope documents that declaration;
- a trailing `// ...` on a declaration documents it as well (on a parameter
  line inside a declaration, that parameter).

Comments inside function bodies and initialisers, comments before includes,
preprocessor conditionals, access specifiers or closing braces, and NOLINT
markers stay plain comments. Characters that Doxygen would read as commands or
HTML outside `code spans` are escaped, so a comment shows as it was written.

Usage: doxygen_filter.py FILE (the filtered text goes to standard output).
"""

import re
import sys

SCOPE_KEYWORD = re.compile(r"^(?:inline\s+)?(namespace|class|struct|union|enum)\b|^extern\b")
ACCESS = re.compile(r"^(public|private|protected)\s*:$")
TEMPLATE_PREFIX = re.compile(r"^template\s*<")
NOT_DOCUMENTED = re.compile(
    r"^(#\s*(include|pragma|if|ifdef|ifndef|elif|else|endif|undef)\b"
    r"|}|public:|private:|protected:|//)"
)


def escape(text):
    """Escapes Doxygen's command, HTML and entity characters outside `code`
    and "quoted text" (Doxygen shows both as they are). A backslash before a
    double quote keeps the quote a plain character."""
    out = []
    in_code = in_quote = False
    i = 0
    while i < len(text):
        c = text[i]
        if c == "`" and not in_quote:
            in_code = not in_code
        elif in_code:
            pass
        elif text.startswith('\\"', i) and not in_quote:
            out.append('\\"')
            i += 2
            continue
        elif c == '"':
            in_quote = not in_quote
        elif not in_quote and c in "\\@<>&%#$":
            out.append("\\")
        out.append(c)
        i += 1
    return "".join(out)


def escape_lines(texts):
    """Escapes a comment block as one text, so a quote may span its lines."""
    return escape("\n".join(texts)).split("\n")


def strip_template_prefix(statement):
    """Drops a leading `template <...>` so the keyword after it shows."""
    if not TEMPLATE_PREFIX.match(statement):
        return statement
    depth = 0
    for i, c in enumerate(statement):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
            if depth == 0:
                return statement[i + 1 :].lstrip()
    return statement


class Scanner:
    """Splits lines into code and comment, outside strings and /* */ blocks."""

    def __init__(self):
        self.in_block = False

    def split(self, line):
        """Returns (code with literals blanked, index of a `//` comment or -1)."""
        code = []
        i, n = 0, len(line)
        while i < n:
            if self.in_block:
                end = line.find("*/", i)
                if end < 0:
                    return "".join(code), -1
                i = end + 2
                self.in_block = False
                continue
            c = line[i]
            if line.startswith("//", i):
                return "".join(code), i
            if line.startswith("/*", i):
                self.in_block = True
                i += 2
                continue
            if c in "\"'":
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                code.append(c + c)
                i = j + 1
                continue
            code.append(c)
            i += 1
        return "".join(code), -1


def documentable(scopes):
    return scopes[-1] in ("file", "namespace", "class", "enum")


def filter_lines(lines):
    out = list(lines)
    scanner = Scanner()
    scopes = ["file"]
    statement = ""  # code of the statement in progress at the current scope
    statement_start = None  # its first line
    block = []  # indices of the pending run of whole-line `//` comments

    def comment_text(index):
        stripped = lines[index].strip()
        return stripped[2:].strip() if stripped.startswith("//") else ""

    def write_block():
        texts = escape_lines([comment_text(k) for k in block])
        for k, text in zip(block, texts):
            indent = lines[k][: len(lines[k]) - len(lines[k].lstrip())]
            out[k] = indent + "/// " + text

    def document_block(next_line):
        if not block:
            return
        is_file_head = block[0] == 0
        if is_file_head:
            # The opening block describes the file; a declaration right below it
            # (no #pragma between) is left undocumented by it.
            write_block()
            out[block[-1]] += " \\file"
        elif (
            documentable(scopes)
            and not statement.strip()
            and next_line is not None
            and next_line.strip()
            and not NOT_DOCUMENTED.match(next_line.strip())
            and not comment_text(block[0]).startswith("NOLINT")
        ):
            write_block()
        block.clear()

    in_directive = False  # inside a preprocessor line continued with a backslash
    for index, line in enumerate(lines):
        if in_directive:
            in_directive = line.rstrip().endswith("\\")
            continue
        was_in_block = scanner.in_block
        code, comment_at = scanner.split(line)
        stripped = line.strip()

        if not was_in_block and stripped.startswith("//") and not stripped.startswith("///"):
            block.append(index)
            continue
        document_block(line)

        if not code.strip():
            continue
        if code.lstrip().startswith("#"):
            in_directive = line.rstrip().endswith("\\")
            if comment_at >= 0 and documentable(scopes):
                text = line[comment_at + 2 :].strip()
                if text and not text.startswith("NOLINT"):
                    out[index] = line[:comment_at] + "///< " + escape(text)
            continue

        if ACCESS.match(code.strip()):
            statement = ""
            continue
        if not statement.strip():
            statement_start = index
        scope_at_start = scopes[-1]
        ended = False
        for c in code:
            if c == "{":
                head = strip_template_prefix(statement.strip())
                match = SCOPE_KEYWORD.match(head)
                if scopes[-1] in ("body", "init"):
                    scopes.append(scopes[-1])
                elif match and "=" not in head:
                    keyword = match.group(1) or "namespace"
                    scopes.append(
                        {"namespace": "namespace", "enum": "enum"}.get(keyword, "class")
                    )
                elif "(" in head:
                    scopes.append("body")
                else:
                    scopes.append("init")
                statement = ""
                ended = True
            elif c == "}":
                if len(scopes) > 1:
                    scopes.pop()
                statement = ""
                ended = True
            elif c == ";" or (c == "," and scopes[-1] == "enum"):
                statement = ""
                ended = True
            else:
                statement += c
        # A `{ ... }` that closed on the same line ends a definition too.
        ended = ended and not statement.strip()

        if comment_at < 0 or scope_at_start not in ("file", "namespace", "class", "enum"):
            continue
        text = line[comment_at + 2 :].strip()
        if not text or text.startswith("NOLINT") or text.startswith("/"):
            continue
        if code.strip().startswith("}"):
            continue
        doc = escape(text)
        if ended and statement_start is not None and "*/" not in doc:
            first = out[statement_start]
            indent = first[: len(first) - len(first.lstrip())]
            out[statement_start] = indent + "/** " + doc + " */ " + first.lstrip()
            if statement_start == index:
                out[index] = out[index][: len(out[index]) - (len(line) - comment_at)].rstrip()
            else:
                out[index] = line[:comment_at].rstrip()
        else:
            out[index] = line[:comment_at] + "///< " + doc
    document_block(None)
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    sys.stdout.write("\n".join(filter_lines(lines)))


if __name__ == "__main__":
    main()
