#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Remakes the encrypted test files of this folder: first plain.pdf, a
# one-page PDF written byte by byte with a classic cross-reference table,
# then one qpdf run per encrypted file. The passwords are listed in
# README.md. Run from anywhere: sh tests/data/encrypted/make.sh
#
# --static-id gives every file the same fixed "ID", so the RC4 files come
# out the same on every run (AES files still differ: their salts and
# initialisation vectors are random). --object-streams=disable keeps
# classic "xref" tables, which the library requires.
set -eu
export LC_ALL=C
cd "$(dirname "$0")"

# ---- plain.pdf -------------------------------------------------------------
out=plain.pdf
offsets=""
put() { printf '%s' "$1" >>"$out"; }
obj() { offsets="$offsets $(wc -c <"$out")"; put "$1"; }
# finish INFO: the cross-reference table of the objects written so far, the
# trailer (Root 1 0 R, Info INFO 0 R), startxref and %%EOF.
finish() {
    xref=$(wc -c <"$out")
    count=$(( $(echo $offsets | wc -w) + 1 ))
    put "xref
0 $count
0000000000 65535 f 
"
    for offset in $offsets; do printf '%010d 00000 n \n' "$offset" >>"$out"; done
    put "trailer
<< /Size $count /Root 1 0 R /Info $1 0 R >>
startxref
$xref
%%EOF
"
}

content='BT /F1 12 Tf 72 720 Td (Hello from an encrypted file) Tj ET
'
: >"$out"
put '%PDF-1.4
'
printf '%%\342\343\317\323\n' >>"$out"
obj '1 0 obj
<< /Type /Catalog /Pages 2 0 R >>
endobj
'
obj '2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
'
obj '3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]
   /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>
endobj
'
obj "4 0 obj
<< /Length ${#content} >>
stream
${content}endstream
endobj
"
obj '5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>
endobj
'
obj '6 0 obj
<< /Title (Kestrin encryption test) /Producer (make.sh) >>
endobj
'
finish 6

# ---- encrypted files ---------------------------------------------------------
# encrypt OUTPUT USER OWNER BITS [OPTIONS...]
encrypt() {
    file=$1 user=$2 owner=$3 bits=$4
    shift 4
    qpdf --allow-weak-crypto --static-id --object-streams=disable \
        --encrypt "$user" "$owner" "$bits" "$@" -- plain.pdf "$file"
}

pw32=abcdefghijklmnopqrstuvwxyz012345
pw40=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz

encrypt r2-40.pdf user owner 40
encrypt r2-40-restricted.pdf user owner 40 --modify=n --annotate=n
encrypt r2-40-empty-user.pdf "" owner 40
encrypt r2-40-long.pdf "$pw40" "$pw32" 40
encrypt r3-128.pdf user owner 128 --use-aes=n
encrypt r3-128-restricted.pdf user owner 128 --use-aes=n --print=none --modify=none
encrypt r3-128-empty-user.pdf "" owner 128 --use-aes=n
encrypt r3-128-long.pdf "$pw32" "$pw40" 128 --use-aes=n
# "(" is the first byte of the password padding.
encrypt r3-128-paren.pdf "pa(ss(" owner 128 --use-aes=n
encrypt r4-128-rc4.pdf user owner 128 --use-aes=n --force-V4
encrypt r4-128-aes-cleartext.pdf user owner 128 --use-aes=y --cleartext-metadata
encrypt r6-256.pdf user owner 256

# ---- open.pdf and the files that open without a password ------------------
# One page whose values show decryption: two content streams (one with
# strings in an array), a Type0 font whose CIDSystemInfo holds strings, a
# string in the Info dictionary and an XML metadata stream.
out=open.pdf
offsets=""
content1='BT /F1 12 Tf 72 720 Td (Hello from an encrypted file) Tj ET
'
content2='BT /F2 10 Tf 2 Tc 72 700 Td [(Second) -250 (stream)] TJ (\(escaped\)) Tj ET
'
metadata='<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/"/><?xpacket end="r"?>'
: >"$out"
put '%PDF-1.5
'
obj '1 0 obj
<< /Type /Catalog /Pages 2 0 R /Metadata 11 0 R >>
endobj
'
obj '2 0 obj
<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
'
obj '3 0 obj
<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [10 10 600 780]
   /Resources << /Font << /F1 5 0 R /F2 7 0 R >> >> /Contents [4 0 R 6 0 R] >>
endobj
'
obj "4 0 obj
<< /Length ${#content1} >>
stream
${content1}endstream
endobj
"
obj '5 0 obj
<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>
endobj
'
obj "6 0 obj
<< /Length ${#content2} >>
stream
${content2}endstream
endobj
"
obj '7 0 obj
<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPro-Regular /Encoding /Identity-H
   /DescendantFonts [8 0 R] >>
endobj
'
obj '8 0 obj
<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPro-Regular
   /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >>
   /FontDescriptor 9 0 R /DW 1000 /W [1 [500 600] 10 20 250] >>
endobj
'
obj '9 0 obj
<< /Type /FontDescriptor /FontName /KozMinPro-Regular /Flags 4 /FontBBox [-195 -272 1110 1075]
   /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 740 /StemV 80 >>
endobj
'
obj '10 0 obj
<< /Title (Kestrin decryption test) /Producer (make.sh) >>
endobj
'
obj "11 0 obj
<< /Type /Metadata /Subtype /XML /Length ${#metadata} >>
stream
${metadata}
endstream
endobj
"
finish 10

# open OUTPUT BITS [OPTIONS...]: open.pdf with the empty user password.
open() {
    file=$1 bits=$2
    shift 2
    qpdf --allow-weak-crypto --static-id --object-streams=disable \
        --encrypt "" owner "$bits" "$@" -- open.pdf "$file"
}
open open-r2-40.pdf 40
open open-r3-128.pdf 128 --use-aes=n
open open-r4-rc4.pdf 128 --use-aes=n --force-V4
open open-r4-aes.pdf 128 --use-aes=y
open open-r4-aes-cleartext.pdf 128 --use-aes=y --cleartext-metadata
open open-r5-256.pdf 256 --force-R5
open open-r6-256.pdf 256
open open-r6-256-cleartext.pdf 256 --cleartext-metadata
# The same in object streams with a cross-reference stream: the object
# stream is decrypted as a whole, the objects in it are not again.
qpdf --allow-weak-crypto --static-id --object-streams=generate \
    --encrypt "" owner 40 -- open.pdf open-r2-40-objstm.pdf
qpdf --static-id --object-streams=generate \
    --encrypt "" owner 128 --use-aes=y -- open.pdf open-r4-aes-objstm.pdf
qpdf --static-id --object-streams=generate \
    --encrypt "" owner 256 -- open.pdf open-r6-256-objstm.pdf

# Revision 5 and 6 passwords: plain, of the 127 bytes that count at most
# (qpdf writes a longer one whole but reads only its first 127 bytes, so a
# file written with one opens with no password), and beyond ASCII (UTF-8).
pw127x=$(printf 'x%.0s' $(seq 1 127))
pw127y=$(printf 'y%.0s' $(seq 1 127))
encrypt r5-256.pdf user owner 256 --force-R5
encrypt r6-256-long.pdf "$pw127x" "$pw127y" 256
encrypt r6-256-utf8.pdf "pässwörd" "ówner" 256

# ---- first "ID" strings other than 16 bytes ---------------------------------
# qpdf keeps the first "ID" string of the file it encrypts (--static-id fixes
# only the second), and the key and "U" hash every byte of it.
# with_id INPUT HEX OUTPUT: INPUT with /ID [<HEX> <HEX>] in its trailer,
# which follows the table, so no offset moves.
with_id() {
    sed "s|^<< /Size \(.*\) >>\$|<< /Size \1 /ID [<$2> <$2>] >>|" "$1" >"$3"
}
id8=0123456789abcdef
id20=000102030405060708090a0b0c0d0e0f10111213
id32=f0e1d2c3b4a5968778695a4b3c2d1e0f0123456789abcdeffedcba9876543210
with_id plain.pdf $id20 plain-id20.pdf
with_id plain.pdf $id32 plain-id32.pdf
# encrypt_id OUTPUT INPUT USER OWNER BITS [OPTIONS...]
encrypt_id() {
    output=$1 input=$2
    shift 2
    qpdf --allow-weak-crypto --static-id --object-streams=disable --encrypt "$@" -- "$input" "$output"
}
encrypt_id r3-128-id20.pdf plain-id20.pdf user owner 128 --use-aes=n
encrypt_id r2-40-id32.pdf plain-id32.pdf user owner 40
with_id open.pdf $id8 open-id8.pdf
with_id open.pdf $id20 open-id20.pdf
with_id open.pdf $id32 open-id32.pdf
encrypt_id open-r2-40-id8.pdf open-id8.pdf "" owner 40
encrypt_id open-r3-128-id20.pdf open-id20.pdf "" owner 128 --use-aes=n
encrypt_id open-r4-aes-id32.pdf open-id32.pdf "" owner 128 --use-aes=y
rm -f plain-id20.pdf plain-id32.pdf open-id8.pdf open-id20.pdf open-id32.pdf

# Every other file must keep classic cross-reference tables.
for file in plain.pdf open*.pdf r*.pdf; do
    case $file in *-objstm.pdf) continue ;; esac
    grep -aq '^xref' "$file" || { echo "$file: no xref table" >&2; exit 1; }
done
