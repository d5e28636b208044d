// SPDX-License-Identifier: Apache-2.0
// The --help text. kestrin-info.1 (the man page) says the same in its own
// form; tests check that both name every option and every row kind.
#include "options.h"

namespace info {

const char kHelpText[] = R"(usage: kestrin-info [OPTIONS] FILE...

Prints what the Kestrin library reports about each PDF FILE: the result
code of opening it, the page count, the encryption, and per page the media
and crop boxes, the fonts and, on request, the walk of the text operators.
Each file is opened, reported and closed in turn. An option's value follows
it or comes after "=" (--pages 1-3 or --pages=1-3).

Sections (any of them; without one, --boxes and --fonts):
  --boxes              the media and crop boxes of each page
  --fonts              the fonts of each page: one row a font with its
                       resource name, type, base font, encoding, whether it
                       has a font descriptor, and its character range
  --text               the text operators of each page, in order: the
                       operator, the string a Tj or TJ shows (bytes
                       outside printable ASCII, and the backslash, as \xNN)
                       and the text state after it

Output (plain text without either):
  --tsv                tab-separated rows, each beginning FILE, PAGE, KIND
  --json               one JSON document a file, each on one line (JSON
                       Lines), with every value the library reports; the
                       README describes the fields
  --pretty             with --json: each document indented instead

Selection:
  --pages RANGE        only these pages: numbers from 1 and spans separated
                       by commas, such as 1-3,7,10- (10- runs to the last
                       page); pages past the last are left out

Password (to check which password it is; the library reads an encrypted file
decrypted when the empty password opens it, and as stored otherwise,
whatever password is given):
  --password PW        check PW
  --password-file F    check the first line of file F (without its line end)
  KESTRIN_PASSWORD     the environment variable, when neither option is given
  The password is never printed; the report says only whether it is the
  user password, the owner password or neither (then "password incorrect"
  on standard error, and exit status 1).

  --version            print the version and the licence, and exit
  -h, --help           print this text and exit
  --                   every argument after it is a FILE

Plain text: texts from the file show bytes outside printable ASCII, and the
backslash, as \xNN; in the font table the space too, so that each row keeps
its columns. A cell without a value is "-"; a slot that failed shows
"error" and its result code. A page's text rows read
  OPERATOR ["STRING"] | font=F size=N Tc= TL= Ts= Tw= Tz= line=X,Y matrix=A,B,C,D,E,F Tr=
where OPERATOR is q, Q, cm, BT, ET, T*, TD, TJ, TL, Tc, Td, Tf, Tj, Tm, Tr,
Ts, Tw or Tz, or "none": an operator the library does not follow (any other
content operator, or one whose operands do not fit it), which leaves the
text state as it was. Only Tj shows its string.

Rows of --tsv: FILE, PAGE ("-" for the file's own rows), KIND, then by kind
(texts escaped as above, the space and the tab too; "-" for no value):
  result      HEX NAME REASON (why the file cannot be opened, else -)
  pages       COUNT
  encryption  ENCRYPTED HANDLER V R KEY-BITS CIPHER METADATA P EMPTY-PASSWORD
              DECRYPTED PASSWORD (EMPTY-PASSWORD and PASSWORD: user, owner,
              failed or unknown handler; everything after "no" is -)
  permission  NAME yes|no (revision 2: the first four; later revisions eight)
  page        OPENED (yes|no)
  box         media|crop X0 Y0 X1 Y1
  font        NAME TYPE BASE-FONT ENCODING DESCRIPTOR FIRST-CHAR LAST-CHAR
  text        OPERATOR STRING FONT SIZE Tc TL Ts Tw Tz LINE-X LINE-Y A B C D E F Tr
              (OPERATOR as above, "none" included; STRING only for Tj)
  error       WHERE HEX NAME (a slot that failed: FONT.FIELD, text, authenticate)

Exit status:
  0  every file was read (result code 0), and a password given is the
     file's user or owner password
  1  some file could not be read, or a password given is not the file's:
     standard error says which file and why (the result code and, when the
     file cannot be opened, the reason), and the other files are still
     reported
  2  usage error: an unknown option, a missing value, a bad range, an
     unreadable password file, or no FILE; nothing is reported

Result codes:
  0x00000000 ok                   0x80a00007 invalid PDF
  0x80a00001 out of range         0x80a00008 unsupported PDF
  0x80a00002 out of memory        0x80a00009 stream filter failed
  0x80a00005 cannot open the file 0x80afffff other failure
  A file cannot be opened when it does not exist, is a directory, is not
  readable, or its path is longer than 259 bytes.
)";

} // namespace info
