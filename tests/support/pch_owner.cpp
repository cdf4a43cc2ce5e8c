// The program a shared precompiled header is built for (see quorlan_test_pch);
// it is never run.
