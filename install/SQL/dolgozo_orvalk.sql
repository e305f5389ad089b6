-- Occupational fitness opinions: one per visit of an employee, linked to the
-- visit's journal entry.
CREATE TABLE dolgozo_orvalk (
  dolgozo_orvalk_kod serial PRIMARY KEY,
  dolgozo_orvalk_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_orvalk_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_orvalk_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_orvalk_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  datum_kelt date,
  kelthely varchar(60),
  alairas_nev varchar(45),
  munkahely boolean DEFAULT false,
  datum_ervenyes date,
  fokozat varchar(20),
  fajta varchar(60),
  tipus varchar(10),
  alkalmas varchar(60),
  vizsgalatoka varchar(60),
  korlatozas varchar(250),
  datum_szov varchar(50),
  feorszam varchar(10),
  feorszoveg varchar(150),
  feorszam1 varchar(10),
  feorszoveg1 varchar(150),
  feorszam2 varchar(10),
  feorszoveg2 varchar(150),
  hiv boolean DEFAULT false,
  hcv boolean DEFAULT false,
  hbv boolean DEFAULT false,
  iskola_jogszabaly boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One opinion per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_orvalk_akod_idx ON dolgozo_orvalk (dolgozo_orvalk_akod);
-- The form lists one employee's opinions by date.
CREATE INDEX dolgozo_orvalk_dkod_datum_idx ON dolgozo_orvalk (dolgozo_orvalk_dkod, datum_kelt);
CREATE INDEX dolgozo_orvalk_pkod_datum_idx ON dolgozo_orvalk (dolgozo_orvalk_pkod, datum_kelt);
-- The registers read every record of a day or a period.
CREATE INDEX dolgozo_orvalk_datum_idx ON dolgozo_orvalk (datum_kelt);
