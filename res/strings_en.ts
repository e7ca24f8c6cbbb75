<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="10">
        <source>english_us</source>
        <translation>english_us</translation>
    </message>
    <message id="100">
        <source>Brantlow Vuzu</source>
        <translation>Brantlow Vuzu</translation>
    </message>
    <message id="120">
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message id="150">
        <source>Harlo Video Software</source>
        <translation>Harlo Video Software</translation>
    </message>
    <message id="151">
        <source>Help on Brantlow</source>
        <translation>Help on Brantlow</translation>
    </message>
    <message id="200">
        <source>Reduplicate Lines
Interpolate
Interpolate And Sharpen</source>
        <translation>Reduplicate Lines
Interpolate
Interpolate And Sharpen</translation>
    </message>
    <message id="57344">
        <source>Brantlow</source>
        <translation>Brantlow</translation>
    </message>
    <message id="50">
        <source>Video Files (*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv)|*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv|Video Files (MPEG) (*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts)|*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts|</source>
        <translation>Video Files (*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv)|*.avi;*.wmv;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.3gp;*.dv;*.mxf;*.asf;*.flv|Video Files (MPEG) (*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts)|*.mpg;*.mpeg;*.m1v;*.mp2;*.m2v;*.vob;*.ts;*.mts;*.m2ts|</translation>
    </message>
    <message id="53">
        <source>All Files (*.*)|*.*|</source>
        <translation>All Files (*.*)|*.*|</translation>
    </message>
    <message id="600">
        <source>Please select the folder to be searched for video files.</source>
        <translation>Please select the folder to be searched for video files.</translation>
    </message>
    <message id="41000">
        <source>The operation cannot be performed because the pins are not connected.</source>
        <translation>The operation cannot be performed because the pins are not connected.</translation>
    </message>
    <message id="41001">
        <source>No combination of intermediate filters could be found to make the connection.</source>
        <translation>No combination of intermediate filters could be found to make the connection.</translation>
    </message>
    <message id="41002">
        <source>No combination of filters could be found to render the stream.</source>
        <translation>No combination of filters could be found to render the stream.</translation>
    </message>
    <message id="41003">
        <source>The operation could not be performed because the filter graph is not stopped.</source>
        <translation>The operation could not be performed because the filter graph is not stopped.</translation>
    </message>
    <message id="41004">
        <source>The operation could not be performed because the filter is in the wrong state.</source>
        <translation>The operation could not be performed because the filter is in the wrong state.</translation>
    </message>
    <message id="41005">
        <source>A time-out has expired.</source>
        <translation>A time-out has expired.</translation>
    </message>
    <message id="41006">
        <source>The file format is invalid.</source>
        <translation>The file format is invalid.</translation>
    </message>
    <message id="41007">
        <source>The media type of this file is not recognized.</source>
        <translation>The media type of this file is not recognized.</translation>
    </message>
    <message id="41008">
        <source>Cannot perform the requested function on an object that is not in the filter graph.</source>
        <translation>Cannot perform the requested function on an object that is not in the filter graph.</translation>
    </message>
    <message id="41009">
        <source>Cannot play back the file. The format is not supported.</source>
        <translation>Cannot play back the file. The format is not supported.</translation>
    </message>
    <message id="41010">
        <source>An invalid media type was specified.</source>
        <translation>An invalid media type was specified.</translation>
    </message>
    <message id="41011">
        <source>At least one of the pins involved in the operation is already connected.</source>
        <translation>At least one of the pins involved in the operation is already connected.</translation>
    </message>
    <message id="41050">
        <source>Not implemented</source>
        <translation>Not implemented</translation>
    </message>
    <message id="41051">
        <source>No such interface supported</source>
        <translation>No such interface supported</translation>
    </message>
    <message id="41052">
        <source>Invalid pointer</source>
        <translation>Invalid pointer</translation>
    </message>
    <message id="41053">
        <source>Operation aborted</source>
        <translation>Operation aborted</translation>
    </message>
    <message id="41054">
        <source>Unspecified error</source>
        <translation>Unspecified error</translation>
    </message>
    <message id="41055">
        <source>Catastrophic failure</source>
        <translation>Catastrophic failure</translation>
    </message>
    <message id="41056">
        <source>Access is denied.</source>
        <translation>Access is denied.</translation>
    </message>
    <message id="41057">
        <source>Not enough memory resources are available to complete this operation.</source>
        <translation>Not enough memory resources are available to complete this operation.</translation>
    </message>
    <message id="41058">
        <source>The parameter is incorrect.</source>
        <translation>The parameter is incorrect.</translation>
    </message>
    <message id="41059">
        <source>The system cannot find the file specified.</source>
        <translation>The system cannot find the file specified.</translation>
    </message>
    <message id="41060">
        <source>Class does not support aggregation (or class object is remote)</source>
        <translation>Class does not support aggregation (or class object is remote)</translation>
    </message>
    <message id="41061">
        <source>Unable to perform requested operation.</source>
        <translation>Unable to perform requested operation.</translation>
    </message>
    <message id="41062">
        <source>The file could not be found.</source>
        <translation>The file could not be found.</translation>
    </message>
    <message id="41063">
        <source>Invalid pointer error.</source>
        <translation>Invalid pointer error.</translation>
    </message>
    <message id="41064">
        <source>A disk error occurred during a read operation.</source>
        <translation>A disk error occurred during a read operation.</translation>
    </message>
    <message id="41065">
        <source>The file exists but is not a storage object.</source>
        <translation>The file exists but is not a storage object.</translation>
    </message>
    <message id="41066">
        <source>This operation returned because the timeout period expired.</source>
        <translation>This operation returned because the timeout period expired.</translation>
    </message>
    <message id="41067">
        <source>The system cannot open the device or file specified.</source>
        <translation>The system cannot open the device or file specified.</translation>
    </message>
    <message id="41100">
        <source>The %1 is not installed.</source>
        <translation>The %1 is not installed.</translation>
    </message>
    <message id="41101">
        <source>Install the package %1 to play it.</source>
        <translation>Install the package %1 to play it.</translation>
    </message>
    <message id="41102">
        <source>%1 is not a file.</source>
        <translation>%1 is not a file.</translation>
    </message>
    <message id="41200">
        <source>Line %1 of the timeline: %2</source>
        <translation>Line %1 of the timeline: %2</translation>
    </message>
    <message id="41201">
        <source>the text is not well-formed XML (%1).</source>
        <translation>the text is not well-formed XML (%1).</translation>
    </message>
    <message id="41202">
        <source>the timeline holds no group.</source>
        <translation>the timeline holds no group.</translation>
    </message>
    <message id="41203">
        <source>&lt;%1&gt; does not belong here.</source>
        <translation>&lt;%1&gt; does not belong here.</translation>
    </message>
    <message id="41204">
        <source>%1=&quot;%2&quot; is not a time.</source>
        <translation>%1=&quot;%2&quot; is not a time.</translation>
    </message>
    <message id="41205">
        <source>the group type &quot;%1&quot; is neither video nor audio.</source>
        <translation>the group type &quot;%1&quot; is neither video nor audio.</translation>
    </message>
    <message id="41206">
        <source>%1=&quot;%2&quot; is not a valid value.</source>
        <translation>%1=&quot;%2&quot; is not a valid value.</translation>
    </message>
    <message id="41207">
        <source>the clip names no source file.</source>
        <translation>the clip names no source file.</translation>
    </message>
    <message id="41208">
        <source>&lt;%1&gt; ends before it starts.</source>
        <translation>&lt;%1&gt; ends before it starts.</translation>
    </message>
    <message id="41209">
        <source>the composites are nested too deeply.</source>
        <translation>the composites are nested too deeply.</translation>
    </message>
    <message id="41210">
        <source>The timeline file is larger than %1 MB.</source>
        <translation>The timeline file is larger than %1 MB.</translation>
    </message>
    <message id="41211">
        <source>The timeline file %1 cannot be opened.</source>
        <translation>The timeline file %1 cannot be opened.</translation>
    </message>
    <message id="500">
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message id="501">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="502">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="503">
        <source>Begin</source>
        <translation>Begin</translation>
    </message>
    <message id="504">
        <source>End</source>
        <translation>End</translation>
    </message>
    <message id="505">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="506">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="507">
        <source>Step Back</source>
        <translation>Step Back</translation>
    </message>
    <message id="508">
        <source>Step Forward</source>
        <translation>Step Forward</translation>
    </message>
    <message id="509">
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message id="510">
        <source>Reload File</source>
        <translation>Reload File</translation>
    </message>
    <message id="511">
        <source>Deinterlace</source>
        <translation>Deinterlace</translation>
    </message>
    <message id="512">
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message id="513">
        <source>Two Video Windows</source>
        <translation>Two Video Windows</translation>
    </message>
    <message id="514">
        <source>Synchronise Videos</source>
        <translation>Synchronise Videos</translation>
    </message>
    <message id="515">
        <source>Continuous Play</source>
        <translation>Continuous Play</translation>
    </message>
    <message id="516">
        <source>Mark Begin</source>
        <translation>Mark Begin</translation>
    </message>
    <message id="517">
        <source>Mark End</source>
        <translation>Mark End</translation>
    </message>
    <message id="518">
        <source>Info about Brantlow</source>
        <translation>Info about Brantlow</translation>
    </message>
    <message id="34145">
        <source>Play the video at its normal rate
Play Rate Normal</source>
        <translation>Play the video at its normal rate
Play Rate Normal</translation>
    </message>
    <message id="34146">
        <source>Play the video at a rate of 50%
Play Rate 50%</source>
        <translation>Play the video at a rate of 50%
Play Rate 50%</translation>
    </message>
    <message id="34147">
        <source>Play the video at a rate of 200%
Play Rate 200%</source>
        <translation>Play the video at a rate of 200%
Play Rate 200%</translation>
    </message>
    <message id="34148">
        <source>Play the video at a rate of 33%
Play Rate 33%</source>
        <translation>Play the video at a rate of 33%
Play Rate 33%</translation>
    </message>
    <message id="34151">
        <source>Play the video at a rate of 120%
Play Rate 120%</source>
        <translation>Play the video at a rate of 120%
Play Rate 120%</translation>
    </message>
    <message id="34152">
        <source>Play the video at a rate of 150%
Play Rate 150%</source>
        <translation>Play the video at a rate of 150%
Play Rate 150%</translation>
    </message>
    <message id="34153">
        <source>Play the video at a rate of 25%
Play Rate 25%</source>
        <translation>Play the video at a rate of 25%
Play Rate 25%</translation>
    </message>
    <message id="34154">
        <source>Play the video at a rate of 10%
Play Rate 10%</source>
        <translation>Play the video at a rate of 10%
Play Rate 10%</translation>
    </message>
    <message id="34155">
        <source>Play the video at a rate of 66%
Play Rate 66%</source>
        <translation>Play the video at a rate of 66%
Play Rate 66%</translation>
    </message>
    <message id="34156">
        <source>Play the video at a rate of 75%
Play Rate 75%</source>
        <translation>Play the video at a rate of 75%
Play Rate 75%</translation>
    </message>
    <message id="34157">
        <source>Play the video at a rate of 90%
Play Rate 90%</source>
        <translation>Play the video at a rate of 90%
Play Rate 90%</translation>
    </message>
    <message id="34159">
        <source>Play the video at a rate of 3%
Play Rate 3%</source>
        <translation>Play the video at a rate of 3%
Play Rate 3%</translation>
    </message>
    <message id="41220">
        <source>The saved graph is damaged: %1</source>
        <translation>The saved graph is damaged: %1</translation>
    </message>
    <message id="41221">
        <source>version %1 is not known.</source>
        <translation>version %1 is not known.</translation>
    </message>
    <message id="41222">
        <source>&quot;%1&quot; is missing at character %2.</source>
        <translation>&quot;%1&quot; is missing at character %2.</translation>
    </message>
    <message id="41223">
        <source>a number is missing at character %1.</source>
        <translation>a number is missing at character %1.</translation>
    </message>
    <message id="41224">
        <source>a quoted name at character %1 is not closed.</source>
        <translation>a quoted name at character %1 is not closed.</translation>
    </message>
    <message id="41225">
        <source>&quot;%1&quot; is not a class identity.</source>
        <translation>&quot;%1&quot; is not a class identity.</translation>
    </message>
    <message id="41226">
        <source>a block of %1 bytes runs past the end of the stream.</source>
        <translation>a block of %1 bytes runs past the end of the stream.</translation>
    </message>
    <message id="41227">
        <source>a connection names filter %1, which the graph does not hold.</source>
        <translation>a connection names filter %1, which the graph does not hold.</translation>
    </message>
    <message id="41228">
        <source>the graph holds more filters or connections than a player uses.</source>
        <translation>the graph holds more filters or connections than a player uses.</translation>
    </message>
    <message id="41229">
        <source>filter %1 is listed twice.</source>
        <translation>filter %1 is listed twice.</translation>
    </message>
    <message id="41212">
        <source>The source file %1 of the timeline cannot be found.</source>
        <translation>The source file %1 of the timeline cannot be found.</translation>
    </message>
    <message id="41213">
        <source>The source file %1 of the timeline cannot be played: %2</source>
        <translation>The source file %1 of the timeline cannot be played: %2</translation>
    </message>
    <message id="41214">
        <source>The timeline holds no clip to play.</source>
        <translation>The timeline holds no clip to play.</translation>
    </message>
    <message id="41215">
        <source>the timeline holds more than %1 tracks.</source>
        <translation>the timeline holds more than %1 tracks.</translation>
    </message>
    <message id="41216">
        <source>the timeline holds more than %1 clips.</source>
        <translation>the timeline holds more than %1 clips.</translation>
    </message>
    <message id="41217">
        <source>it holds no frames.</source>
        <translation>it holds no frames.</translation>
    </message>
    <message id="41230">
        <source>The saved graph %1 cannot be opened.</source>
        <translation>The saved graph %1 cannot be opened.</translation>
    </message>
    <message id="41231">
        <source>%1 is not a saved filter graph.</source>
        <translation>%1 is not a saved filter graph.</translation>
    </message>
    <message id="41232">
        <source>%1 holds no filter graph.</source>
        <translation>%1 holds no filter graph.</translation>
    </message>
    <message id="41233">
        <source>The saved graph names no source file.</source>
        <translation>The saved graph names no source file.</translation>
    </message>
    <message id="41234">
        <source>The source file %1 of the saved graph cannot be found.</source>
        <translation>The source file %1 of the saved graph cannot be found.</translation>
    </message>
    <message id="41235">
        <source>The filter graph in %1 is larger than any a player saves.</source>
        <translation>The filter graph in %1 is larger than any a player saves.</translation>
    </message>
    <message id="33000">
        <source>Inf&amp;o about %1...	F1</source>
        <translation>Inf&amp;o about %1...	F1</translation>
    </message>
    <message id="33001">
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message id="40000">
        <source>Could not find the DirectX setup files.
Missing in the media runtime GStreamer: %1. Install the Debian packages as administrator: apt install %2</source>
        <translation>Could not find the DirectX setup files.
Missing in the media runtime GStreamer: %1. Install the Debian packages as administrator: apt install %2</translation>
    </message>
    <message id="40001">
        <source>You have no privileges for the installation. Please log in as administrator and try again.</source>
        <translation>You have no privileges for the installation. Please log in as administrator and try again.</translation>
    </message>
    <message id="40002">
        <source>The DirectX update has been installed.</source>
        <translation>The DirectX update has been installed.</translation>
    </message>
    <message id="40003">
        <source>You have an older version of DirectX installed.
You need the version: </source>
        <translation>You have an older version of DirectX installed.
You need the version: </translation>
    </message>
    <message id="40004">
        <source>The installation failed.
Please contact your distributor.</source>
        <translation>The installation failed.
Please contact your distributor.</translation>
    </message>
    <message id="40006">
        <source>Your version of Microsoft Windows does not support DirectX.</source>
        <translation>Your version of Microsoft Windows does not support DirectX.</translation>
    </message>
    <message id="40007">
        <source>Could not find the working directory.</source>
        <translation>Could not find the working directory.</translation>
    </message>
    <message id="40008">
        <source>Insufficient disk space for installing DirectX
Please free some disk space and try again.</source>
        <translation>Insufficient disk space for installing DirectX
Please free some disk space and try again.</translation>
    </message>
    <message id="40009">
        <source>Please re-start your computer.</source>
        <translation>Please re-start your computer.</translation>
    </message>
</context>
</TS>
