// The target a shared precompiled header is built for (quorlan_shared_pch).
