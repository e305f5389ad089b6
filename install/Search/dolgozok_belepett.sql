; Employees who started within the last 30 days.
[Search]
Info=Az elmúlt 30 napban belépett dolgozók
SQL=select d.dolgozo_kod, d.dolgozo_pkod, d.dolgozo_tkod, d.nev as "Név", d.taj as "TAJ szám", d.datum_belepdat as "Belépés", p.nev as "Partner", t.nev as "Telephely" from dolgozo d join partner p on p.partner_kod = d.dolgozo_pkod join telephely t on t.telephely_kod = d.dolgozo_tkod where d.datum_belepdat between date NOW - 30 and date NOW and d.dolgozo_pkod <> 999999999 order by d.datum_belepdat desc, d.nev
Srch=nev
Goto=dolgozo
