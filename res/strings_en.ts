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
    <message id="57344">
        <source>Brantlow</source>
        <translation>Brantlow</translation>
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
    <message id="41100">
        <source>The %1 is not installed.</source>
        <translation>The %1 is not installed.</translation>
    </message>
    <message id="41101">
        <source>Install the package %1 to play it.</source>
        <translation>Install the package %1 to play it.</translation>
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
</context>
</TS>
