-- Eye examinations of employees working at a screen.
CREATE TABLE dolgozo_kepernyo (
  dolgozo_kepernyo_kod serial PRIMARY KEY,
  dolgozo_kepernyo_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_kepernyo_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_kepernyo_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  kelthely varchar(60),
  datum_kelt date,
  datum_ervenyes date,
  latas_szem varchar(20),
  latas_nem_szem varchar(30),
  latas_igen_szem varchar(30),
  beosztas varchar(150),
  alairas_nev varchar(45),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The form lists one employee's rows by date.
CREATE INDEX dolgozo_kepernyo_dkod_datum_idx ON dolgozo_kepernyo (dolgozo_kepernyo_dkod, datum_kelt);
