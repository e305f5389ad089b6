-- Complaints of an employee.
CREATE TABLE dolgozo_panasz (
  dolgozo_panasz_kod serial PRIMARY KEY,
  dolgozo_panasz_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_panasz_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_panasz_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  datum_kelt date,
  panasz text,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The form lists one employee's rows by date.
CREATE INDEX dolgozo_panasz_dkod_datum_idx ON dolgozo_panasz (dolgozo_panasz_dkod, datum_kelt);
