# Writes the named stream of a compound file to a file of its own: python3 ole_stream.py FILE STREAM OUT
import sys

import olefile

with olefile.OleFileIO(sys.argv[1]) as ole:
    data = ole.openstream(sys.argv[2]).read()
with open(sys.argv[3], "wb") as out:
    out.write(data)
