// The Quillfin: an electronic numbers book of LORAN-C waypoints.
int main() { return 0; }
