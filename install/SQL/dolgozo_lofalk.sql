-- Firearm-licence opinions.
CREATE TABLE dolgozo_lofalk (
  dolgozo_lofalk_kod serial PRIMARY KEY,
  dolgozo_lofalk_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_lofalk_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_lofalk_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_lofalk_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  datum_kelt date,
  kelthely varchar(60),
  alairas_nev varchar(45),
  munkahely boolean DEFAULT false,
  datum_ervenyes date,
  tipus varchar(20),
  fokozat varchar(20),
  csoport varchar(30),
  alkalmas varchar(60),
  ervenyes varchar(2),
  engedely varchar(40),
  szemelyi boolean DEFAULT false,
  feorszam varchar(10),
  feorszoveg varchar(150),
  masodorvos varchar(40),
  masodstatus varchar(120),
  megjegyzes varchar(120),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One opinion per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_lofalk_akod_idx ON dolgozo_lofalk (dolgozo_lofalk_akod);
-- The form lists one employee's opinions by date.
CREATE INDEX dolgozo_lofalk_dkod_datum_idx ON dolgozo_lofalk (dolgozo_lofalk_dkod, datum_kelt);
CREATE INDEX dolgozo_lofalk_pkod_datum_idx ON dolgozo_lofalk (dolgozo_lofalk_pkod, datum_kelt);
-- The registers read every record of a day or a period.
CREATE INDEX dolgozo_lofalk_datum_idx ON dolgozo_lofalk (datum_kelt);
