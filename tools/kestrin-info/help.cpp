// The --help text. kestrin-info.1 (the man page) says the same in its own
// form; tests check that both name every option.
#include "options.h"

namespace info {

const char kHelpText[] = R"(usage: kestrin-info [OPTIONS] FILE...

Prints what the Kestrin library reports about each PDF FILE: the result
code of opening it, the page count, the encryption, and per page the media
and crop boxes, the fonts and, on request, the walk of the text operators.
Each file is opened, reported and closed in turn.

Sections (any of them; without one, --boxes and --fonts):
  --boxes              the media and crop boxes of each page
  --fonts              the fonts of each page: one row a font with its
                       resource name, type, base font, encoding, whether it
                       has a font descriptor, and its character range
  --text               the text operators of each page, in order: the
                       operator, the string a Tj or TJ shows (bytes
                       outside printable ASCII, and the backslash, as \xNN)
                       and the text state after it

Output:
  --json               one JSON document for each file instead of text, with
                       every value the library reports (the README describes
                       the fields); a single file gives an indented document,
                       several files give JSON Lines, one document a line

Selection:
  --pages RANGE        only these pages: numbers from 1 and spans separated
                       by commas, such as 1-3,7,10- (10- runs to the last
                       page); pages past the last are left out

Password (to check which password it is; the library reads the file the
same way with or without one):
  --password PW        check PW
  --password-file F    check the first line of file F (without its line end)
  KESTRIN_PASSWORD     the environment variable, when neither option is given
  The password is never printed; the report says only whether it is the
  user password, the owner password or neither.

  --version            print the version and exit
  -h, --help           print this text and exit
  --                   every argument after it is a FILE

Exit status:
  0  every file was read (result code 0)
  1  some file could not be read: its result code goes to standard error,
     and the other files are still reported
  2  usage error: an unknown option, a missing value, a bad range, an
     unreadable password file, or no FILE; nothing is reported

Result codes:
  0x00000000 ok                   0x80a00007 invalid PDF
  0x80a00001 out of range         0x80a00008 unsupported PDF
  0x80a00002 out of memory        0x80a00009 stream filter failed
  0x80a00005 cannot open the file 0x80afffff other failure
)";

} // namespace info
