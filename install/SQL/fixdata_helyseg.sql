-- Postal codes and towns, read by every form with an address (look-ups in
-- both directions, hence an index on each column).
CREATE TABLE fixdata_helyseg (
  helyseg_kod serial PRIMARY KEY,
  isz varchar(10),
  telepules varchar(60),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
CREATE INDEX fixdata_helyseg_isz_idx ON fixdata_helyseg (isz);
CREATE INDEX fixdata_helyseg_telepules_idx ON fixdata_helyseg (telepules);
