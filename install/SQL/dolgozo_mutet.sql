-- Surgeries and illnesses of an employee, with their BNO code.
-- The description holds a whole BNO catalogue text (fixdata_bno.megnevezes).
CREATE TABLE dolgozo_mutet (
  dolgozo_mutet_kod serial PRIMARY KEY,
  dolgozo_mutet_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_mutet_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_mutet_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  datum_kelt date,
  who varchar(10),
  nev varchar(250),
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
CREATE INDEX dolgozo_mutet_dkod_datum_idx ON dolgozo_mutet (dolgozo_mutet_dkod, datum_kelt);
