-- Laboratory requests of an employee, each tied to one visit.
CREATE TABLE dolgozo_labor (
  dolgozo_labor_kod serial PRIMARY KEY,
  dolgozo_labor_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_labor_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_labor_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_labor_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  datum_kelt date,
  kelthely varchar(60),
  vizsgalat_oka varchar(80),
  fizeti varchar(20),
  rendelo_nev varchar(80),
  rendelo_isz varchar(4),
  rendelo_telepules varchar(60),
  rendelo_cim varchar(80),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- One request per journal entry, also between workstations posting at once.
CREATE UNIQUE INDEX dolgozo_labor_akod_idx ON dolgozo_labor (dolgozo_labor_akod);
-- The form lists one employee's requests by date.
CREATE INDEX dolgozo_labor_dkod_datum_idx ON dolgozo_labor (dolgozo_labor_dkod, datum_kelt);
