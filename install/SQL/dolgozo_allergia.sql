-- Known allergies of an employee.
CREATE TABLE dolgozo_allergia (
  dolgozo_allergia_kod serial PRIMARY KEY,
  dolgozo_allergia_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_allergia_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_allergia_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  datum_kelt date,
  nev varchar(60),
  megjegyzes text,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The form lists one employee's rows by date.
CREATE INDEX dolgozo_allergia_dkod_datum_idx ON dolgozo_allergia (dolgozo_allergia_dkod, datum_kelt);
