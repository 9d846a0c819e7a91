// The bodies of form posts as the shop's outside services read them: text
// goes as CP949 bytes.
//
//   net::FormBody form;
//   form.plain("sid", id).plain("spw", password).encoded("sContent", message);
//   net::HttpReply r = client.postForm("/sendmsg/SendMsg_Proc.asp", form);
//
// Plain values; thread-safe functions.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

// Form-URL encoding of the CP949 bytes of `text`: letters, digits and
// ! $ ' ( ) * - . @ _ stay, a blank becomes "+", every other byte becomes
// "%" and two lowercase hexadecimal digits ("웹" gives "%c0%a5").
QByteArray PercentEncode(const QString& text);

// The first character of `text` that CP949 cannot hold, or empty.
QString UnmappableIn(const QString& text);

// name=value pairs joined by "&", in the order added.
class FormBody {
 public:
  // Leaves out every field whose value is empty (what the message
  // services expect); off by default.
  FormBody& skipEmpty(bool on = true);
  // The value's CP949 bytes as they are.
  FormBody& plain(const QString& name, const QString& value);
  // The value percent-encoded (PercentEncode).
  FormBody& encoded(const QString& name, const QString& value);

  QByteArray bytes() const;
  // The first character of a name or value that CP949 cannot hold (it
  // would go out as "?"), or empty. Posts refuse such a body.
  QString unmappable() const;

 private:
  struct Field {
    QString name;
    QString value;
    bool encoded = false;
  };
  QList<Field> fields_;
  bool skipEmpty_ = false;
};

}  // namespace net
