// Linked with the whole of the core and the platform core and nothing of the window toolkit (see
// CMakeLists.txt); it is built, never run.
int main()
{
    return 0;
}
