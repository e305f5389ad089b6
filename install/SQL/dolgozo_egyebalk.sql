-- Machine-operator and other licence fitness examinations.
CREATE TABLE dolgozo_egyebalk (
  dolgozo_egyebalk_kod serial PRIMARY KEY,
  dolgozo_egyebalk_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_egyebalk_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_egyebalk_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_egyebalk_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  datum_kelt date,
  kelthely varchar(60),
  alairas_nev varchar(45),
  munkahely boolean DEFAULT false,
  fajta varchar(60),
  alkalmas varchar(60),
  datum_ervenyes date,
  engedely1 varchar(250),
  engedely2 varchar(250),
  engedely3 varchar(250),
  engedely4 varchar(250),
  engedely5 varchar(250),
  engedelyszam varchar(30),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One opinion per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_egyebalk_akod_idx ON dolgozo_egyebalk (dolgozo_egyebalk_akod);
-- The form lists one employee's opinions by date.
CREATE INDEX dolgozo_egyebalk_dkod_datum_idx ON dolgozo_egyebalk (dolgozo_egyebalk_dkod, datum_kelt);
CREATE INDEX dolgozo_egyebalk_pkod_datum_idx ON dolgozo_egyebalk (dolgozo_egyebalk_pkod, datum_kelt);
-- The registers read every record of a day or a period.
CREATE INDEX dolgozo_egyebalk_datum_idx ON dolgozo_egyebalk (datum_kelt);
