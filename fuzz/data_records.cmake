orbitdesk_fuzz_target(data_records LIBS elements station)
