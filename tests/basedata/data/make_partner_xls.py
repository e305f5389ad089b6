# Writes the sample workbook of the employer import, install/partneradatok.xls:
# the heading row and the eight columns the import reads, with two example
# rows. Run with python3-xlwt:
#   /usr/bin/python3 make_partner_xls.py
import os
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
TITLES = ["Partner neve", "Irányítószám", "Település", "Cím", "Telefon", "E-mail", "Vezető neve", "Adószám"]
ROWS = [
    ["Minta Kft.", "1011", "Budapest", "Fő utca 1.", "(1)234-56-78", "info@minta.hu", "Minta Péter",
     "12345678-2-41"],
    ["Példa Bt.", "6720", "Szeged", "Kárász utca 5.", "(62)123-45-67", "", "Példa Anna", ""],
]

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Munka1")
bold = xlwt.easyxf("font: bold on")
for c, t in enumerate(TITLES):
    sheet.write(0, c, t, bold)
    sheet.col(c).width = 256 * 20
for r, row in enumerate(ROWS, start=1):
    for c, v in enumerate(row):
        if v:
            sheet.write(r, c, v)
book.save(os.path.join(HERE, "..", "..", "..", "install", "partneradatok.xls"))
