-- Driving-licence fitness opinions with the sleep-disorder questionnaire's answers.
CREATE TABLE dolgozo_gepalk (
  dolgozo_gepalk_kod serial PRIMARY KEY,
  dolgozo_gepalk_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_gepalk_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_gepalk_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_gepalk_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  datum_kelt date,
  kelthely varchar(60),
  alairas_nev varchar(45),
  munkahely boolean DEFAULT false,
  datum_ervenyes date,
  fokozat varchar(20),
  csoport varchar(30),
  vezeto varchar(30),
  alkalmas varchar(60),
  kategoria varchar(120),
  korlatozas1 varchar(250),
  korlatozas2 varchar(250),
  korlatozas3 varchar(250),
  megjegyzes varchar(250),
  jogszabaly boolean DEFAULT false,
  teszt varchar(26),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One opinion per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_gepalk_akod_idx ON dolgozo_gepalk (dolgozo_gepalk_akod);
-- The form lists one employee's opinions by date.
CREATE INDEX dolgozo_gepalk_dkod_datum_idx ON dolgozo_gepalk (dolgozo_gepalk_dkod, datum_kelt);
CREATE INDEX dolgozo_gepalk_pkod_datum_idx ON dolgozo_gepalk (dolgozo_gepalk_pkod, datum_kelt);
-- The registers read every record of a day or a period.
CREATE INDEX dolgozo_gepalk_datum_idx ON dolgozo_gepalk (datum_kelt);
