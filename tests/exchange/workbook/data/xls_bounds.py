# Prints, as JSON, what xlrd finds at the edges of each sheet of xls files: its name, its rows and
# columns, the first row's first cell and every non-empty cell of its last row and last column.
# Walking every cell of a sheet of 65,536 rows by 256 columns would take minutes.
import json
import sys

import xlrd

books = []
for name in sys.argv[1:]:
    # An Excel 4.0 worksheet names no code page: it is the writer's Windows-1252.
    book = xlrd.open_workbook(name, encoding_override="cp1252")
    sheets = []
    for sheet in book.sheets():
        last_row = [[c, v] for c, v in enumerate(sheet.row_values(sheet.nrows - 1)) if v != ""] if sheet.nrows else []
        last_col = [[r, v] for r, v in enumerate(sheet.col_values(sheet.ncols - 1)) if v != ""] if sheet.ncols else []
        first = sheet.cell_value(0, 0) if sheet.nrows and sheet.ncols else None
        sheets.append({"Name": sheet.name, "Rows": sheet.nrows, "Columns": sheet.ncols, "First": first,
                       "LastRow": last_row, "LastColumn": last_col})
    books.append(sheets)
print(json.dumps(books, ensure_ascii=False))
