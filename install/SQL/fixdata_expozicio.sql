-- The exposure code catalogue: group headings (masol '1') each followed by
-- the codes that can be chosen under it (masol '0'), in key order. The
-- catalogue ships empty; the practice loads its own rows (an update script
-- in SQLUpdate).
CREATE TABLE fixdata_expozicio (
  fixdata_expozicio_kod serial PRIMARY KEY,
  eukod varchar(10),
  hukod varchar(10),
  szoveg varchar(250),
  masol varchar(1),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
