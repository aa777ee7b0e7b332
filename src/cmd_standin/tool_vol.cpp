// vol: the label and serial number of the file system that holds the
// current folder. Linux has no drive letters; the "drive" is the mount
// point, and notes under the two lines say where each value came from.
#include "commands.h"
#include "report_writer.h"
#include "volume_info.h"

namespace cmd_standin {

int tool_vol(CommandContext& context, const CommandArgs& args) {
  if (!args.empty()) return invalid_argument(context, "vol", args[0]);
  VolumeInfo volume = read_volume_info(context.roots, context.folder, context.statfs_timeout);
  ReportWriter report(context.out);
  if (!volume.found) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  std::string drive = volume.mount_point.empty() ? volume.folder : volume.mount_point;
  if (volume.has_label)
    report.line(" Volume in drive " + drive + " is " + printable(volume.label));
  else
    report.line(" Volume in drive " + drive + " has no label.");
  report.line(" Volume Serial Number is " + volume.serial.text());
  report.line();
  report.line(" Folder:      " + printable(volume.folder));
  report.line(" File system: " + (volume.fs_type.empty() ? not_available("not in the mount table")
                                                         : volume.fs_type) +
              " on " + (volume.source.empty() ? std::string("?") : printable(volume.source)));
  if (!volume.has_label && !volume.no_label_reason.empty())
    report.line(" Label:       " + not_available(volume.no_label_reason));
  if (!volume.serial_note.empty()) report.line(" Serial from: " + volume.serial_note);
  return 0;
}

}  // namespace cmd_standin
