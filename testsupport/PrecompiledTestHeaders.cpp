// The program whose precompiled headers the test programs reuse (see cmake/Quor.cmake): it only
// compiles them once, with the flags every test program shares.
int main() {
    return 0;
}
