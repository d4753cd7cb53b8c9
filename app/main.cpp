// Laneway: command line and start-up.
int main() { return 0; }
