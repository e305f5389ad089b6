; Employees whose occupational fitness opinion runs out within 30 days
; (NOW is today's date). The key columns stay hidden in the grid; the
; jump takes the employee's employer and site from them.
[Search]
Info=Dolgozók, akiknek munkaköri alkalmassága 30 napon belül lejár
SQL=select d.dolgozo_kod, d.dolgozo_pkod, d.dolgozo_tkod, d.nev as "Név", d.taj as "TAJ szám", p.nev as "Partner", t.nev as "Telephely", max(o.datum_ervenyes) as "Érvényes" from dolgozo d join dolgozo_orvalk o on o.dolgozo_orvalk_dkod = d.dolgozo_kod join partner p on p.partner_kod = d.dolgozo_pkod join telephely t on t.telephely_kod = d.dolgozo_tkod where d.dolgozo_pkod <> 999999999 and (d.statusz is null or d.statusz <> 'Kilépett') group by d.dolgozo_kod, d.dolgozo_pkod, d.dolgozo_tkod, d.nev, d.taj, p.nev, t.nev having max(o.datum_ervenyes) between date NOW and date NOW + 30 order by 8, 4
Srch=dolgozo.nev
Goto=dolgozo
