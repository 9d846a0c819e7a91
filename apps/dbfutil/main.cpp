#include <cstdio>

int main() {
  std::fputs("usage: dbfutil COMMAND TABLE.DBF ...\n", stderr);
  return 2;
}
