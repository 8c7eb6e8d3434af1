#include "qpkelv/qpkelv.h"

#include "base/byte_source.h"
#include "base/path_rules.h"
#include "decenc/attachment.h"
#include "decenc/content_types.h"
#include "decenc/decoder.h"
#include "decenc/status.h"
#include "qpkelv/qp_content.h"

namespace mimkelv::qpkelv {
namespace {

std::string Stem(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

int RunQpkelv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].empty()) {
    err << "usage: qpkelv FILE\n";
    return 2;
  }
  const std::string& path = args[0];
  FileSource source(path);
  if (!source.ok()) {
    err << path << ": cannot be read\n";
    return 2;
  }
  const auto content = FindQuotedPrintable(source);
  if (!content) {
    err << path << ": cannot be read\n";
    return 2;
  }
  const SplitResult split = SplitPath(path);
  const std::string dir = split.dir.empty() ? std::string(".") : split.dir;
  std::vector<QpPart> parts = content->parts;
  if (parts.empty()) {
    if (content->mime) {
      err << path << ": no quoted-printable content\n";
      return 1;
    }
    QpPart whole;
    whole.end = static_cast<std::uint64_t>(source.size() < 0 ? 0 : source.size());
    whole.name = split.name;
    whole.content_type = "text/plain";
    parts.push_back(whole);
  }
  int status = 0;
  for (const QpPart& part : parts) {
    decenc::Attachment a;
    a.encoding = decenc::Encoding::kQuotedPrintable;
    a.name = part.name.empty()
                 ? Stem(split.name) + decenc::ExtensionForContentType(part.content_type)
                 : part.name;
    a.content_type = part.content_type;
    a.begin = part.begin;
    a.end = part.end;
    const decenc::DecodedFile written = decenc::DecodeAttachmentToFile(source, a, dir, a.name);
    if (written.status == decenc::DecodeStatus::kOk) {
      out << written.path << "\n";
    } else {
      err << path << ": " << a.name << ": " << decenc::DescribeStatus(written.status) << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace mimkelv::qpkelv
