# Writes biff8.xls, the BIFF8 workbook the office reader's test reads back.
# Run with python3-xlwt: /usr/bin/python3 make_biff8.py
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Munka1")
date_style = xlwt.easyxf(num_format_str="yyyy.mm.dd")
sheet.write(0, 0, 2)
sheet.write(1, 0, "fixdata_vegyianyag_minta_kod")
sheet.write(1, 1, "nev")
sheet.write(1, 2, "cimkezes_1")
sheet.write(1, 3, "c_date")
sheet.write(1, 4, "v1_mennyiseg")
sheet.write(2, 0, 17)
sheet.write(2, 1, "Aceton árvíztűrő")
sheet.write(2, 2, True)
sheet.write(2, 3, datetime.date(2024, 3, 15), date_style)
sheet.write(2, 4, 12.5)
sheet.write(3, 0, 18)
sheet.write(3, 1, "Etanol")
sheet.write(3, 2, False)
sheet.write(3, 4, "30-40")
book.save("biff8.xls")
