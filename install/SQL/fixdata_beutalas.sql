-- The official referral institutions by county, read by the institution
-- picker of the clinics form. Shipped empty: a practice loads the official
-- list with an update script.
CREATE TABLE fixdata_beutalas (
  fixdata_beutalas_kod serial PRIMARY KEY,
  megye varchar(60),
  intezet varchar(60),
  gyfkod varchar(15),
  nev varchar(100),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The picker reads the table in county and institution order.
CREATE INDEX fixdata_beutalas_megye_intezet_idx ON fixdata_beutalas (megye, intezet);
