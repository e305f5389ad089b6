-- Employees, and the patients held under the pseudo-employer 999999999.
-- The columns from dolgozo_kod to m_time are the ones the employee copy takes
-- over, so the four columns after them must stay behind the audit columns.
-- nev and feosztaly are checked by the form, not here: patients, imports and
-- migrated rows may lack a health class, and a migrated row must not be lost
-- for want of a name.
CREATE TABLE dolgozo (
  dolgozo_kod serial PRIMARY KEY,
  dolgozo_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  nev varchar(50),
  leanykorinev varchar(50),
  anyn varchar(50),
  szuletes_hely varchar(60),
  datum_szuletes date,
  neme varchar(10),
  isz varchar(4),
  telepules varchar(60),
  cim varchar(80),
  telefon varchar(60),
  datum_belepdat date,
  datum_kilepdat date,
  statusz varchar(20),
  taj varchar(20),
  allampolgar varchar(1),
  foglaljell varchar(1),
  fogvisztart varchar(1),
  munkaidomert varchar(1),
  adoszam varchar(20),
  feosztaly varchar(1),
  szemigszam varchar(40),
  vezengszam varchar(40),
  masol boolean DEFAULT false,
  utlevel varchar(30),
  hajo_szkonyvsz varchar(30),
  kartonszam varchar(10),
  katonaiszolgalat varchar(20),
  testmag varchar(10),
  testlab varchar(10),
  testmell varchar(10),
  testderek varchar(10),
  testcsipo varchar(10),
  testfej varchar(10),
  datum_orvvdat date,
  datum_moktdat date,
  orvvism varchar(3),
  moktism varchar(3),
  etanfolyam boolean DEFAULT false,
  ekelthely varchar(30),
  datum_ekelt date,
  eora varchar(2),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  okmany varchar(40),
  eu_kartya varchar(25),
  munkarend varchar(25),
  iskola varchar(25),
  group_name varchar(20)
);
-- The employee list of a site, ordered by name (the key breaks ties, so that
-- a page of the list is read straight from the index, and the list's row
-- count from the index alone); it also serves the site key.
CREATE INDEX dolgozo_tkod_nev_idx ON dolgozo (dolgozo_tkod, dolgozo_pkod, nev, dolgozo_kod);
CREATE INDEX dolgozo_pkod_idx ON dolgozo (dolgozo_pkod);
-- The quick search matches the beginning of the name or of the TAJ number,
-- case-sensitively, whatever the database's collation; the TAJ index also
-- serves the duplicate-TAJ check by equality.
CREATE INDEX dolgozo_nev_prefix_idx ON dolgozo (nev varchar_pattern_ops);
CREATE INDEX dolgozo_taj_idx ON dolgozo (taj varchar_pattern_ops);
