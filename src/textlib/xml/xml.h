#pragma once
// The data server's XML replies reduced to plain text by a stylesheet
// table file. A reply is parsed from memory without network access,
// without loading its DTD and without substituting its entities, and no
// external entity is loaded while it is parsed or transformed; the
// transform may read, write or create no file or directory and reach no
// network. Nothing of the libraries' state outlives a call. The libraries
// are loaded at the first transform; when they cannot be, the transform
// fails (-12) after a message naming the one missing.
#include <string>
#include <string_view>

namespace broma {

// Statuses of xml_transform (iret); the numbers are the library's.
inline constexpr int XML_NO_BUFFER = -1;       // no reply given
inline constexpr int XML_EMPTY_BUFFER = -2;    // a reply length of 0 or below
inline constexpr int XML_NO_STYLESHEET = -11;  // the stylesheet's table search found nothing
inline constexpr int XML_NO_RESULT = -12;      // the stylesheet or the reply did not parse, or no result

// Applies the stylesheet xsltFile (found by the table search under the type
// "xslt"; a full path is found directly) to the bufSize bytes of xmlBuf and
// returns the length of the result text in outDoc, serialised by the
// stylesheet's output settings. 0 and an empty outDoc on every failure.
int xml_transform(const char* xmlBuf, int bufSize, std::string_view xsltFile, std::string& outDoc,
                  int& iret);

// The libraries' sonames, as the loader asks for them.
const std::string& libxml2_soname();
const std::string& libxslt_soname();

}  // namespace broma
