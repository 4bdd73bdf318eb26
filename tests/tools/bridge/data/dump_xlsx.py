# Prints what openpyxl reads from an xlsx file as JSON: per sheet its name and its cells
# (row, column, value, number format), so that a test can compare them.
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                cells.append([cell.row, cell.column, cell.value, cell.number_format, bool(cell.font.b)])
    sheets.append({"Name": sheet.title, "Cells": cells})
print(json.dumps(sheets, ensure_ascii=False))
