# Writes import_10000.xls beside this script: the 10,000 employees the import
# benchmark reads, the same rows its .xlsx holds. Run with python3-xlwt:
#   /usr/bin/python3 make_import_xls.py
import datetime
import os
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 10000
DATE = xlwt.easyxf(num_format_str="yyyy.mm.dd.")

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Munka1")
for r in range(1, ROWS + 1):
    sheet.write(r, 0, "Importált %d" % r)
    sheet.write(r, 2, "Anyja")
    sheet.write(r, 3, "Szeged")
    sheet.write(r, 4, datetime.date(1980, 1, 1), DATE)
    sheet.write(r, 5, 6720)
    sheet.write(r, 6, "Szeged")
    sheet.write(r, 9, "%09d" % r)
book.save(os.path.join(HERE, "import_10000.xls"))
