-- First-aid courses an employee completed.
CREATE TABLE dolgozo_tanfolyam (
  dolgozo_tanfolyam_kod serial PRIMARY KEY,
  dolgozo_tanfolyam_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_tanfolyam_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_tanfolyam_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  ido varchar(3),
  kelthely varchar(60),
  datum_kelt date,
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
CREATE INDEX dolgozo_tanfolyam_dkod_datum_idx ON dolgozo_tanfolyam (dolgozo_tanfolyam_dkod, datum_kelt);
