-- One row per update script that has run.
CREATE TABLE verzio (
  verzio_kod serial PRIMARY KEY,
  "update" varchar(999) NOT NULL,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
CREATE UNIQUE INDEX verzio_update_idx ON verzio ("update");
