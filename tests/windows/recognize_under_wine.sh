#!/usr/bin/env bash
# Reads one real file with the Windows kavelo-recognize.exe under Wine (with its bundled
# tesseract.exe) and with this machine's own build, and fails unless both print the same
# fields and those fields were recognised (a type or a number at least).
#   recognize_under_wine.sh <wine64> <kavelo-recognize.exe> <native kavelo-recognize> <kind> <fixtures>
# <kind>: docx (made here from a recognition sample), text-pdf, scanned-pdf or png.
set -euo pipefail
wine=$1 windows=$2 native=$3 kind=$4 fixtures=$5
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

case "$kind" in
  docx)
    file="$work/Quyết định.docx"
    python3 - "$fixtures/recognition/01_ubnd_tinh_quyet_dinh.txt" "$file" <<'PY'
import sys, zipfile
from xml.sax.saxutils import escape
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
body = "".join(f"<w:p><w:r><w:t xml:space=\"preserve\">{escape(l)}</w:t></w:r></w:p>" for l in lines)
ns = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml",
               '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr("_rels/.rels",
               '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    z.writestr("word/document.xml", f'<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="{ns}"><w:body>{body}</w:body></w:document>')
PY
    ;;
  text-pdf) file="$work/Công văn.pdf"; cp "$fixtures/extract/pdf_text_layer_header.pdf" "$file" ;;
  scanned-pdf) file="$work/Bản quét.pdf"; cp "$fixtures/extract/pdf_scan_vietnamese.pdf" "$file" ;;
  # tesseract.exe reads its arguments in the ANSI code page, so an image is handed to it by
  # a plain name (a PDF's pages are images of the program's own, named by it).
  png) file="$work/anh-chup.png"; cp "$fixtures/extract/image_vietnamese.png" "$file" ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac

"$native" "$file" >"$work/native.txt"
# The Windows program gets the file by its Windows name (Z: is the root of this machine).
winfile="Z:$(echo "$file" | tr / '\\')"
"$wine" "$windows" "$winfile" | tr -d '\r' >"$work/windows.txt"
echo "== this machine's build:"; cat "$work/native.txt"
echo "== the Windows build under Wine:"; cat "$work/windows.txt"
if ! grep -Eq '^(type|code): [^-]' "$work/native.txt"; then
  echo "the native build recognised nothing in the $kind file" >&2
  exit 1
fi
diff -u "$work/native.txt" "$work/windows.txt"
