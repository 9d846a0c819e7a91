#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("안경점관리"));
  QMainWindow w;
  w.show();
  return app.exec();
}
