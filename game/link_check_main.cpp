// The program each game library is linked whole into, to prove it links on its own.
int main() { return 0; }
