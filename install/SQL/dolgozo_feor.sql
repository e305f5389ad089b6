-- Jobs of an employee. No employer or site columns: the jobs follow the
-- employee by key when the employee is moved.
CREATE TABLE dolgozo_feor (
  dolgozo_feor_kod serial PRIMARY KEY,
  dolgozo_feor_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  feor varchar(10),
  beosztas varchar(150),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The job list of an employee is ordered by code.
CREATE INDEX dolgozo_feor_dkod_idx ON dolgozo_feor (dolgozo_feor_dkod, feor);
