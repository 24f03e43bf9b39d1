// Linked from every object of every game library and the engine's interface
// libraries, with no backend: the build fails when game code calls into a
// backend (the SDL window, GL, TrueType text, Bullet, OpenAL, SQLite or curl).
int main() { return 0; }
