// A library in the plug-in folder that lacks the type plug-in exports.
extern "C" __attribute__((visibility("default"))) int NotATypePlugin()
{
    return 0;
}
