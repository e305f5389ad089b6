; Contracted employers with their headcount (employees not marked as left).
[Search]
Info=Szerződéses partnerek létszáma
SQL=select p.partner_kod, p.nev as "Név", p.telepules as "Település", p.cim as "Cím", p.datum_szkezdete as "Szerződés kezdete", count(d.dolgozo_kod) as "Létszám" from partner p left join dolgozo d on d.dolgozo_pkod = p.partner_kod and (d.statusz is null or d.statusz <> 'Kilépett') where p.szerzodeses and p.partner_kod <> 999999999 group by p.partner_kod, p.nev, p.telepules, p.cim, p.datum_szkezdete order by p.nev
Srch=nev
Goto=partner
