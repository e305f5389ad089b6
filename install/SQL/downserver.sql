-- Read by the clients' heartbeat; holds no data of its own.
CREATE TABLE downserver (
  downserver_kod serial PRIMARY KEY,
  megjegyzes varchar(20),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
