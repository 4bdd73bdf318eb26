# Prints what xlrd reads from xls files as JSON: per file its sheets, each with its name and
# its cells (row, column, type name, value, number format of the cell's XF).
import json
import sys

import xlrd

TYPES = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BOOLEAN: "boolean", xlrd.XL_CELL_ERROR: "error",
         xlrd.XL_CELL_BLANK: "blank"}

books = []
for name in sys.argv[1:]:
    # An Excel 4.0 worksheet names no code page: it is the writer's Windows-1252.
    book = xlrd.open_workbook(name, formatting_info=True, encoding_override="cp1252")
    sheets = []
    for sheet in book.sheets():
        cells = []
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str if xf.format_key in book.format_map else "General"
                cells.append([row, col, TYPES[cell.ctype], cell.value, fmt])
        widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
        sheets.append({"Name": sheet.name, "Rows": sheet.nrows, "Cells": cells, "Widths": widths})
    books.append(sheets)
print(json.dumps(books, ensure_ascii=False))
